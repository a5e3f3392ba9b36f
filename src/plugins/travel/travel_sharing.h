#pragma once

// A personal trip turned into a shared one: into a new room of its own ("Reise: " + name, its
// history shared with members who join later, the travel planner marked dedicated, nobody
// invited) or into an existing chat, which gets the travel planner attached. The trip and every
// record of it are sent into the room with their ids kept; the personal copy goes only after the
// whole copy was sent, so a failure leaves the personal trip as it was (and what was sent in the
// room stays there).

#include "backend/services/rooms_facade.h"
#include "plugins/travel/personal_travel_store.h"
#include "plugins/travel/travel_room_store.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <memory>

namespace diz::backend {
class AccountGraph;
}  // namespace diz::backend

namespace diz::plugins::travel {

inline const QString kTripRoomPrefix = QStringLiteral("Reise: ");

// What a share needs of the account; tripShareSteps fills them from the account's graph.
struct TripShareSteps {
  std::function<QCoro::Task<QString>(backend::NewRoomOptions options)> createRoom;
  // Whether the room shows in the room mirror within 10 s.
  std::function<QCoro::Task<bool>(QString roomId)> waitForRoom;
  // attachPluginToRoom with "travel".
  std::function<QCoro::Task<void>(QString roomId)> attachTravel;
  // The account's store of the room.
  std::function<std::shared_ptr<TravelRoomStore>(QString roomId)> storeFor;
  PersonalTravelStore* personal = nullptr;
  // The payer of a copied expense that names none; empty without a signed-in user.
  QString ownUserId;
  // Told the new room once it was made, before the copy; unset: nobody is told.
  std::function<void(QString roomId)> roomMade;
};
TripShareSteps tripShareSteps(backend::AccountGraph& graph);

// The new room's options: name, encryption, the two state events, no invitees.
backend::NewRoomOptions tripRoomOptions(const TravelTrip& trip);

// The trip, then each of its legs, stays, documents, packing items, expenses and appointments
// from `from`, one after another into `into`; the first failure stops the copy.
QCoro::Task<void> copyTripIntoRoom(TravelStore& into, const TravelStore& from, TravelTrip trip, QString ownUserId);

// Fails with "Reise-Raum konnte nicht angelegt werden" when the new room does not show in time.
// With `madeRoom` (the room an earlier attempt made and could not fill) no room is made: the copy
// goes there again, and as it keeps the records' ids it replaces what the failed one left.
QCoro::Task<std::shared_ptr<TravelRoomStore>> shareTripToNewRoom(TripShareSteps steps, TravelTrip trip,
                                                                 QString madeRoom = {});
QCoro::Task<std::shared_ptr<TravelRoomStore>> shareTripToExistingChat(TripShareSteps steps, QString roomId,
                                                                      TravelTrip trip);

}  // namespace diz::plugins::travel
