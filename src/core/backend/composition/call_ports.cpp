/*
 * Builds the table of functions through which the call manager reaches its account. Each port
 * captures a plain pointer to the graph and looks its service up when it is called, so filling the
 * table touches no service yet. The pointer owns nothing: a port may run only while the graph is
 * alive.
 */
#include "backend/composition/call_ports.h"

#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/room_event_stream.h"
#include "backend/services/rooms_changes.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/timeline/room_timeline.h"

namespace diz::backend {

namespace {

// The messages an opened timeline holds; it is closed again in every case.
QCoro::Task<QList<DizMessage>> historyOf(RoomsFacade& rooms, QString roomId) {
  const std::shared_ptr<RoomTimeline> timeline = co_await rooms.openTimeline(std::move(roomId));
  // The messages are copied out before the close, so the result does not depend on the timeline
  // afterwards. A null timeline gives an empty list.
  const QList<DizMessage> messages = timeline ? timeline->messageSnapshot() : QList<DizMessage>();
  if (timeline) co_await timeline->close();
  co_return messages;
}

}  // namespace

CallManager::Ports callPortsOf(AccountGraph& graph) {
  CallManager::Ports ports;
  AccountGraph* account = &graph;
  ports.ownUserId = [account] { return account->mirrorService().userId(); };
  ports.rooms = [account] {
    // Until the room list is loaded the answer is an empty list, so an empty answer does not prove
    // that the account has no rooms.
    return account->roomMirror().isLoaded() ? account->roomMirror().rooms() : QList<DizRoom>();
  };
  ports.room = [account](const QString& roomId) { return account->roomsFacade().room(roomId); };
  ports.member = [account](const QString& roomId, const QString& userId) {
    return account->roomsFacade().member(roomId, userId);
  };
  ports.members = [account](const QString& roomId) { return account->roomsFacade().members(roomId); };
  ports.loadMembers = [account](QString roomId) { return account->roomsFacade().loadMembers(std::move(roomId)); };
  ports.fetchEvent = [account](QString roomId, QString eventId) {
    return account->roomsFacade().fetchEvent(std::move(roomId), std::move(eventId));
  };
  ports.history = [account](QString roomId) { return historyOf(account->roomsFacade(), std::move(roomId)); };
  ports.sendEvent = [account](QString roomId, QString type, Json content, bool immediate) {
    // The port takes the type before the content, sendEvent takes the content first; keep the swap
    // when either signature changes.
    return account->roomStateAccess().sendEvent(std::move(roomId), std::move(content), std::move(type), immediate);
  };
  ports.sendToDevices = [account](QStringList userIds, QString type, Json content) {
    return account->roomsFacade().sendToDevices(std::move(userIds), std::move(type), std::move(content));
  };
  ports.setPrivateReadMarker = [account](QString roomId, QString eventId) {
    return account->roomsFacade().setReadMarker(std::move(roomId), std::move(eventId), false);
  };
  ports.subscribe = [account](CallManager& manager) {
    RoomsFacade& rooms = account->roomsFacade();
    // The manager is the receiver, so Qt cuts both connections when it is destroyed; the returned
    // handles let the caller cut them earlier.
    return QList<QMetaObject::Connection>{
        QObject::connect(&rooms.changes(), &RoomsChanges::changed, &manager, &CallManager::onBackendChange),
        QObject::connect(&rooms.eventStream(), &RoomEventStream::eventFetched, &manager,
                         &CallManager::onTimelineEvent)};
  };
  return ports;
}

}  // namespace diz::backend
