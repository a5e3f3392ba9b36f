/*
 * Describes a booking plan board as data for the shared BoardService: its state type, its German
 * messages and the two entry types that point to it by "brett_id". The constructor hands this
 * description to the base class, which does the work, and of() takes the account's instance from
 * the graph.
 */
#include "plugins/office/room_booking_service.h"

#include "backend/services/rooms_facade.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"

#include <algorithm>

namespace diz::office {

plugins::BoardMember bookingPlanMember() {
  plugins::BoardMember member;
  member.read = {kRoomBookingConfigType, QStringLiteral("Buchungsplan"), false, {}};
  member.placeError = QStringLiteral(
      "Ein Buchungsplan gehört an einen Kanal. Ein Bereich liegt im Space und wäre für alle Space-Mitglieder lesbar — "
      "samt Anlass jeder Buchung.");
  member.notFoundText = QStringLiteral("Buchungsplan nicht gefunden");
  member.incompleteTail = QStringLiteral(") — der Plan bleibt, wo er ist.");
  member.moveTitle = QStringLiteral("Buchungsplan verschieben");
  member.itemTypes.append({QStringLiteral("com.diz.raumbuchung.ressource"), plugins::entriesNaming("brett_id"),
                           plugins::settingBoardId("brett_id")});
  member.itemTypes.append({QStringLiteral("com.diz.raumbuchung.buchung"), plugins::entriesNaming("brett_id"),
                           plugins::settingBoardId("brett_id")});
  // The booking type has an entry here, with 0, and the resource type has none.
  member.memberLevels = {{QStringLiteral("com.diz.raumbuchung.buchung"), 0}};
  // Personnel files set this flag to true, so a description shared by both boards would have to
  // keep the difference.
  member.levelsAfterMove = false;
  return member;
}

RoomBookingService::RoomBookingService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                       std::shared_ptr<plugins::PluginPermissionService> permissions)
    : BoardService(bookingPlanMember(), state, rooms, std::move(permissions)) {}

RoomBookingService& RoomBookingService::of(backend::AccountGraph& graph) {
  return plugins::accountBoardService<RoomBookingService>(graph);
}

}  // namespace diz::office
