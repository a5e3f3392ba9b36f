/*
 * Connects the rules panel's slots to the space rules in the room state and to the router. A
 * caller can take the complete set or have just its empty slots filled.
 */
#include "app/start/space_rules_wiring.h"

#include "app/router/router.h"
#include "backend/composition/diz_backend.h"
#include "backend/state/room_state_access.h"
#include "spaces/space_rules.h"
#include "ui/navigation.h"

namespace diz::app {

accounts::ServerRulesPanelState::Parts spaceRulesPanelParts() {
  accounts::ServerRulesPanelState::Parts parts;
  parts.readRules = [](const QString& spaceId) -> std::optional<QString> {
    // Without a backend the panel gets the same answer as for a space that has no rules.
    if (!backend::DizBackend::isInstalled()) return std::nullopt;
    return rooms::readSpaceRules(spaceId);
  };
  parts.canEditRules = [](const QString& spaceId) {
    // The installed check must come first: it short-circuits before the instance is reached.
    return backend::DizBackend::isInstalled() &&
           backend::DizBackend::instance().roomStateAccess().canWriteState(spaceId, rooms::kSpaceRulesType);
  };
  parts.acceptRules = [](QString spaceId) -> QCoro::Task<void> {
    // The text as it stands at the press; a space without rules records nothing.
    const std::optional<QString> rules = rooms::readSpaceRules(spaceId);
    if (!rules) co_return;
    co_await rooms::acceptSpaceRules(spaceId, rooms::sha256Hex(*rules));
  };
  parts.editRules = [](QString spaceId) -> QCoro::Task<bool> {
    Router::instance().push(QStringLiteral("/space/") + ui::encodePathSegment(spaceId) + QStringLiteral("/rules/edit"));
    // Returned right after the push, without waiting for the editor, so false does not mean that
    // editing failed.
    co_return false;
  };
  return parts;
}

void fillSpaceRulesPanelParts(accounts::ServerRulesPanelState::Parts& parts) {
  accounts::ServerRulesPanelState::Parts defaults = spaceRulesPanelParts();
  // A slot the caller has set wins: with just readRules given, it stays and the other three are
  // filled.
  if (!parts.readRules) parts.readRules = std::move(defaults.readRules);
  if (!parts.canEditRules) parts.canEditRules = std::move(defaults.canEditRules);
  if (!parts.acceptRules) parts.acceptRules = std::move(defaults.acceptRules);
  if (!parts.editRules) parts.editRules = std::move(defaults.editRules);
}

}  // namespace diz::app
