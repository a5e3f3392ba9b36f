/*
 * Runs the two ways of sharing a personal trip as coroutines over TripShareSteps, a bundle of
 * callables bound to one account. Both check for a personal store, get the room's store, send the
 * records through copyTripIntoRoom and then remove the personal trip. They differ around the copy:
 * a new room is filled first and its store loaded afterwards, while an existing chat gets the
 * plugin attached and its store loaded before anything is sent. A step that throws ends the
 * coroutine there, so the removal is reached only past a finished copy.
 */
#include "plugins/travel/travel_sharing.h"

#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "ui/i18n.h"

#include <utility>

namespace diz::plugins::travel {

// The steps keep a pointer and a reference into `graph`, so the graph has to outlive them and any
// share still running on them. roomMade stays unset here and is left to the caller.
TripShareSteps tripShareSteps(backend::AccountGraph& graph) {
  TripShareSteps steps;
  backend::RoomsFacade* rooms = &graph.roomsFacade();
  steps.createRoom = [rooms](backend::NewRoomOptions options) { return rooms->createRoom(std::move(options)); };
  steps.waitForRoom = [rooms](QString roomId) -> QCoro::Task<bool> {
    QCoro::Task<std::optional<backend::DizRoom>> waiting = rooms->waitForRoom(std::move(roomId));
    const std::optional<backend::DizRoom> room = co_await std::move(waiting);
    co_return room.has_value();
  };
  steps.attachTravel = [](QString roomId) { return attachPluginToRoom(std::move(roomId), kTravelKey); };
  steps.storeFor = [&graph](const QString& roomId) { return TravelRoomStore::of(graph, roomId); };
  steps.personal = &PersonalTravelStore::of(graph);
  steps.ownUserId = graph.mirrorService().userId().value_or(QString());
  return steps;
}

backend::NewRoomOptions tripRoomOptions(const TravelTrip& trip) {
  backend::NewRoomOptions options;
  options.name = kTripRoomPrefix + trip.name;
  options.encrypted = true;
  // As initial state, the plugin's event is there from the room's creation, which is why
  // shareTripToNewRoom has no attachTravel step.
  options.initialState = {
      {QStringLiteral("m.room.history_visibility"), QString(), Json{{"history_visibility", "shared"}}},
      {kRoomPluginType, kTravelKey, Json{{"dedicated", true}}},
  };
  return options;
}

namespace {

// One send after another, each awaited before the next.
template <class Record, class Send>
QCoro::Task<void> sendEach(const QList<Record>& records, Send send) {
  // `records` is a reference held across the awaits, so the caller's list must live until the task
  // ends. A send that throws leaves the records after it unsent.
  for (const Record& record : records) {
    QCoro::Task<void> sending = send(record);
    co_await std::move(sending);
  }
}

}  // namespace

QCoro::Task<void> copyTripIntoRoom(TravelStore& into, const TravelStore& from, TravelTrip trip, QString ownUserId) {
  // Copied now because `trip` is moved away by the first send.
  const QString tripId = trip.id;
  // Every list is read before the first send: the personal store does not change meanwhile, but
  // the lists are named so no temporary lives across an await.
  const QList<TravelLeg> legs = from.legsOfTrip(tripId);
  const QList<TravelStay> stays = from.staysOfTrip(tripId);
  const QList<TravelDocument> documents = from.documentsOfTrip(tripId);
  const QList<TravelPackingItem> packing = from.packingOfTrip(tripId);
  const QList<TravelExpense> expenses = from.expensesOfTrip(tripId);
  const QList<TravelAgendaItem> agenda = from.agendaOfTrip(tripId);
  QCoro::Task<void> sendingTrip = into.updateTrip(std::move(trip));
  co_await std::move(sendingTrip);
  co_await sendEach(legs, [&into](const TravelLeg& leg) { return into.updateLeg(leg); });
  co_await sendEach(stays, [&into](const TravelStay& stay) { return into.updateStay(stay); });
  co_await sendEach(documents, [&into](const TravelDocument& document) { return into.updateDocument(document); });
  co_await sendEach(packing, [&into](const TravelPackingItem& item) { return into.updatePackingItem(item); });
  co_await sendEach(expenses, [&into, ownUserId](const TravelExpense& expense) {
    TravelExpense sent = expense;
    // A payer already named is kept; personal expenses are added without one, so here the sharing
    // user becomes the payer.
    if (sent.paidBy.isEmpty()) sent.paidBy = ownUserId;
    return into.updateExpense(std::move(sent));
  });
  co_await sendEach(agenda, [&into](const TravelAgendaItem& item) { return into.updateAgendaItem(item); });
}

namespace {

void requirePersonal(const TripShareSteps& steps) {
  if (!steps.personal) throw backend::UserMessageError(ui::I18n::translate(QStringLiteral("Reise nicht gefunden")));
}

}  // namespace

QCoro::Task<std::shared_ptr<TravelRoomStore>> shareTripToNewRoom(TripShareSteps steps, TravelTrip trip,
                                                                 QString madeRoom) {
  requirePersonal(steps);
  QString roomId = madeRoom;
  if (roomId.isEmpty()) {
    QCoro::Task<QString> creating = steps.createRoom(tripRoomOptions(trip));
    roomId = co_await std::move(creating);
    // Told before the wait and the copy, so that a caller whose share fails at either still knows
    // the room and can hand it back as `madeRoom`.
    if (steps.roomMade) steps.roomMade(roomId);
  }
  QCoro::Task<bool> waiting = steps.waitForRoom(roomId);
  const bool shown = co_await std::move(waiting);
  if (!shown) {
    throw backend::UserMessageError(ui::I18n::translate(QStringLiteral("Reise-Raum konnte nicht angelegt werden")));
  }
  std::shared_ptr<TravelRoomStore> store = steps.storeFor(roomId);
  const QString tripId = trip.id;
  QCoro::Task<void> copying = copyTripIntoRoom(*store, *steps.personal, std::move(trip), steps.ownUserId);
  co_await std::move(copying);
  // From here on the room's copy is the remaining one, so this must stay behind the last await of
  // the copy.
  QCoro::Task<void> removing = steps.personal->removeTrip(tripId);
  co_await std::move(removing);
  QCoro::Task<void> loading = store->ensureLoaded();
  co_await std::move(loading);
  co_return store;
}

// Nothing waits for the room here, as the chat exists already. A failure after the attach leaves
// the planner attached and the personal trip in place.
QCoro::Task<std::shared_ptr<TravelRoomStore>> shareTripToExistingChat(TripShareSteps steps, QString roomId,
                                                                      TravelTrip trip) {
  requirePersonal(steps);
  QCoro::Task<void> attaching = steps.attachTravel(roomId);
  co_await std::move(attaching);
  std::shared_ptr<TravelRoomStore> store = steps.storeFor(roomId);
  QCoro::Task<void> loading = store->ensureLoaded();
  co_await std::move(loading);
  const QString tripId = trip.id;
  QCoro::Task<void> copying = copyTripIntoRoom(*store, *steps.personal, std::move(trip), steps.ownUserId);
  co_await std::move(copying);
  QCoro::Task<void> removing = steps.personal->removeTrip(tripId);
  co_await std::move(removing);
  co_return store;
}

}  // namespace diz::plugins::travel
