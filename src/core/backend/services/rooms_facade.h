#pragma once

#include "backend/base/lifetime_token.h"
#include "backend/services/room_event_stream.h"
#include "backend/services/room_sending.h"
#include "native_handle.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {

class RoomMirror;
class StateCache;

// The backend's second service, the rooms of the account. For now it loads a room's full state
// into the state cache.
class RoomsFacade {
 public:
  using UserIdFunction = std::function<std::optional<QString>()>;
  using HandleFunction = std::function<std::optional<bridge::DizSpiegel>()>;

  RoomsFacade(UserIdFunction ownUserId, HandleFunction mirrorHandle, RoomMirror& mirror, StateCache& cache);

  RoomMirror& mirror() const { return m_mirror; }
  // Events fetched for notifications, as the after-cycle work hands them on.
  RoomEventStream& events() { return m_events; }
  void emitFetchedEvents(const QList<FetchedRoomMessage>& events) { m_events.emitFetchedEvents(events); }

  // Reads the room's complete state natively and puts it into the cache, keeping the members
  // cached before. Quiet: without a handle nothing happens; a failure is only counted.
  QCoro::Task<void> loadFullState(QString roomId);
  // The room's members through the core, kept in the mirror. An empty answer keeps the members
  // the mirror holds; without a handle, before the room list or on a failure: an empty list.
  QCoro::Task<QList<DizUser>> loadMembers(QString roomId);

 private:
  QCoro::Task<void> loadFullStateFrom(bridge::DizSpiegel handle, QString roomId);

  UserIdFunction m_ownUserId;
  HandleFunction m_mirrorHandle;
  RoomMirror& m_mirror;
  StateCache& m_cache;
  RoomEventStream m_events;
  LifetimeToken m_lifetime{"RoomsFacade"};

  // Sending, files and timelines live in RoomSending, which the account graph owns and attaches.
 public:
  void attachSending(RoomSending& sending) { m_sending = &sending; }
  RoomSending& sending() const { return *m_sending; }
  QCoro::Task<std::optional<bridge::DizSpiegel>> awaitMirror() { return m_sending->awaitMirror(); }
  QCoro::Task<void> sendTextMessage(QString roomId, QString text, std::optional<QString> replyTo = std::nullopt,
                                    std::optional<QString> editOf = std::nullopt) {
    return m_sending->sendTextMessage(std::move(roomId), std::move(text), std::move(replyTo), std::move(editOf));
  }
  QCoro::Task<void> react(QString roomId, QString eventId, QString reactionKey) {
    return m_sending->react(std::move(roomId), std::move(eventId), std::move(reactionKey));
  }
  QCoro::Task<std::optional<QString>> sendFile(QString roomId, OutgoingAttachment attachment,
                                               std::optional<Json> extraContent = std::nullopt,
                                               RoomSending::ProgressFunction onProgress = {}) {
    return m_sending->sendFile(std::move(roomId), std::move(attachment), std::move(extraContent),
                               std::move(onProgress));
  }
  QCoro::Task<std::shared_ptr<RoomTimeline>> openTimeline(QString roomId) {
    return m_sending->openTimeline(std::move(roomId));
  }
  QCoro::Task<std::optional<DizMessage>> fetchEvent(QString roomId, QString eventId) {
    return m_sending->fetchEvent(std::move(roomId), std::move(eventId));
  }
  QCoro::Task<std::optional<DizMessage>> decryptedPreview(QString roomId) {
    return m_sending->decryptedPreview(std::move(roomId));
  }
  QCoro::Task<std::optional<DizRoom>> waitForRoom(QString roomId) { return m_sending->waitForRoom(std::move(roomId)); }
  RoomEventStream& eventStream() { return m_events; }

 private:
  RoomSending* m_sending = nullptr;
};

}  // namespace diz::backend
