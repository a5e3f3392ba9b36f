#pragma once

// The member lists of a space ("com.diz.mitglieder.config", with their columns "spalten"); the entries live in the
// list's channel. Kept by the account graph (MemberListService::of).

#include "plugins/framework/boards/board_service.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::club {

inline const QString kMemberListConfigType = QStringLiteral("com.diz.mitglieder.config");

plugins::BoardMember memberListMember();

class MemberListService : public plugins::BoardService {
 public:
  MemberListService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                    std::shared_ptr<plugins::PluginPermissionService> permissions);

  static MemberListService& of(backend::AccountGraph& graph);
};

}  // namespace diz::club
