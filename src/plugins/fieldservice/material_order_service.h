#pragma once

// The material order lists of a space ("com.diz.material.config"); orders live in the list's channel.
// Kept by the account graph (MaterialOrderService::of).

#include "plugins/framework/boards/board_service.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::fieldservice {

inline const QString kMaterialOrderConfigType = QStringLiteral("com.diz.material.config");

plugins::BoardMember materialOrderMember();

class MaterialOrderService : public plugins::BoardService {
 public:
  MaterialOrderService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                       std::shared_ptr<plugins::PluginPermissionService> permissions);

  static MaterialOrderService& of(backend::AccountGraph& graph);
};

}  // namespace diz::fieldservice
