#pragma once

// The booking plans of a space ("com.diz.raumbuchung.config"); resources and bookings live in the plan's channel.
// Kept by the account graph (RoomBookingService::of).

#include "plugins/framework/boards/board_service.h"

namespace diz::backend {
class AccountGraph;
}

namespace diz::office {

inline const QString kRoomBookingConfigType = QStringLiteral("com.diz.raumbuchung.config");

plugins::BoardMember bookingPlanMember();

class RoomBookingService : public plugins::BoardService {
 public:
  RoomBookingService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                     std::shared_ptr<plugins::PluginPermissionService> permissions);

  static RoomBookingService& of(backend::AccountGraph& graph);
};

}  // namespace diz::office
