#pragma once

// The rosters of a space ("com.diz.dienstplan.config"); positions, patterns, shifts and absences live in the roster's
// channel (an older roster on a section keeps them in the space room). Kept by the account graph (RosterService::of).

#include "plugins/framework/boards/board_service.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::shifts {

inline const QString kRosterConfigType = QStringLiteral("com.diz.dienstplan.config");

plugins::BoardMember rosterMember();

class RosterService : public plugins::BoardService {
 public:
  RosterService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                std::shared_ptr<plugins::PluginPermissionService> permissions);

  static RosterService& of(backend::AccountGraph& graph);

  // "ziel_art" "section"; anything else is a channel.
  static bool isOnSection(const plugins::PluginBoard& roster);
};

}  // namespace diz::shifts
