#include "accounts/signin/server_rules_panel_state.h"

#include "backend/base/detached_task.h"

namespace diz::accounts {

ServerRulesPanelState::ServerRulesPanelState(QString spaceId, Parts parts, QObject* parent)
    : QObject(parent), m_spaceId(std::move(spaceId)), m_parts(std::move(parts)) {
  refresh();
}

void ServerRulesPanelState::refresh() {
  std::optional<QString> rules = m_parts.readRules ? m_parts.readRules(m_spaceId) : std::nullopt;
  if (rules && rules->isEmpty()) rules.reset();
  m_rules = std::move(rules);
  m_canEdit = m_parts.canEditRules && m_parts.canEditRules(m_spaceId);
  emit changed();
}

void ServerRulesPanelState::accept() { backend::startDetached(acceptRules()); }

void ServerRulesPanelState::editRules() { backend::startDetached(openEditor()); }

QCoro::Task<bool> ServerRulesPanelState::acceptRules() {
  if (!canAccept()) co_return false;
  const auto record = m_parts.acceptRules;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  m_busy = true;
  emit changed();
  bool recorded = false;
  try {
    if (record) {
      co_await record(m_spaceId);
      recorded = true;
    }
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Only the button comes back; the panel shows no message.
  }
  guard.check();
  if (!recorded) {
    m_busy = false;
    emit changed();
    co_return false;
  }
  emit accepted();
  co_return true;
}

QCoro::Task<bool> ServerRulesPanelState::openEditor() {
  const auto edit = m_parts.editRules;
  if (!edit || !m_canEdit) co_return false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const bool saved = co_await edit(m_spaceId);
  guard.check();
  if (saved) refresh();
  co_return saved;
}

}  // namespace diz::accounts

#include "moc_server_rules_panel_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
