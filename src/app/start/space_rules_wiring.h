#pragma once

#include "accounts/signin/server_rules_panel_state.h"

namespace diz::app {

// The rules panel's space features for the installed account: the rules from the space's state,
// the right to edit them (may send "com.diz.space_rules"), the acceptance of the text as it stands
// when the user accepts, and the editor opened on top ("/space/:spaceId/rules/edit"; the panel
// reads the rules again once the saved text arrives).
accounts::ServerRulesPanelState::Parts spaceRulesPanelParts();
// Fills the empty slots of the given parts with those above.
void fillSpaceRulesPanelParts(accounts::ServerRulesPanelState::Parts& parts);

}  // namespace diz::app
