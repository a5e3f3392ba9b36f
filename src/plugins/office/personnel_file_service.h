#pragma once

// The personnel files of a space ("com.diz.personalakte.akte"); master data and managers live in the file's channel,
// naming it by "akte_id". Kept by the account graph (PersonnelFileService::of).

#include "plugins/framework/boards/board_service.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::office {

inline const QString kPersonnelFileConfigType = QStringLiteral("com.diz.personalakte.akte");

plugins::BoardMember personnelFileMember();

class PersonnelFileService : public plugins::BoardService {
 public:
  PersonnelFileService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                       std::shared_ptr<plugins::PluginPermissionService> permissions);

  static PersonnelFileService& of(backend::AccountGraph& graph);
};

}  // namespace diz::office
