/*
 * Requests one invitation code at a time and keeps the latest code, its expiry and the last error
 * for display. Each request emits changed when it starts and again when it ends, unless the object
 * has gone by then.
 */
#include "accounts/manage/invite_codes_state.h"

#include "accounts/server/api_request_error.h"
#include "accounts/signin/sign_in_errors.h"
#include "log/debug_log.h"

#include <QDateTime>

namespace diz::accounts {

InviteCodesState::InviteCodesState(AccountManagementApi api, ScreenHooks hooks, QObject* parent)
    : QObject(parent), m_api(std::move(api)), m_hooks(std::move(hooks)) {}

std::optional<QString> InviteCodesState::expiryLine() const {
  if (!m_inviteExpiresAt) return std::nullopt;
  // The date depends on the time zone: 1772841600 reads 07.03.2026 in UTC but 06.03.2026 in a zone
  // west of it.
  const QDateTime local = QDateTime::fromSecsSinceEpoch(*m_inviteExpiresAt).toLocalTime();
  return QString::fromUtf8("Gültig bis ") + local.toString(QString::fromUtf8("dd.MM.yyyy"));
}

QCoro::Task<void> InviteCodesState::createInvite() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (m_busy) co_return;
  m_busy = true;
  m_errorText.reset();
  emit changed();
  const ScreenHooks hooks = m_hooks;
  const AccountManagementApi api = m_api;
  std::optional<InviteCode> invite;
  std::optional<QString> failure;
  try {
    const QString token = requireAccessToken(hooks.token());
    invite = co_await api.createInvite(token);
  } catch (const ApiRequestError& e) {
    // The server's own refusals are shown without a log entry; other failures are recorded below.
    failure = e.errcode() == QLatin1String("M_LIMIT_EXCEEDED") ? limitReachedText() : e.message();
  } catch (...) {
    const std::exception_ptr error = std::current_exception();
    hooks.debugLog().recordFallback(QString::fromUtf8("einladung:erzeugen"), failureText(error));
    failure = hooks.textOf(error);
  }
  if (!guard.alive()) co_return;
  // After a failure the former code and expiry stay, shown beside the new error.
  if (invite) {
    m_inviteCode = invite->code;
    m_inviteExpiresAt = invite->expiresAt;
  }
  // None after a success.
  m_errorText = failure;
  m_busy = false;
  emit changed();
}

}  // namespace diz::accounts

#include "moc_invite_codes_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
