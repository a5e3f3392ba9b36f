#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/backend_models.h"
#include "backend/base/json.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/read_receipt.h"
#include "backend/services/member_load_worker.h"
#include "backend/services/room_event_stream.h"
#include "backend/services/room_sending.h"
#include "backend/services/rooms_changes.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {

class RoomMirror;
class StateCache;

// A state event put into a room when it is created; it travels as {"type", "state_key", "content"}.
struct InitialStateEvent {
  QString type;
  QString stateKey;
  Json content;
};

// What a new room is made with; every field may stay as it is.
struct NewRoomOptions {
  std::optional<QString> name{};
  std::optional<QString> topic{};
  bool encrypted = true;
  bool isSpace = false;
  bool isDirect = false;
  // An open channel: anyone may join.
  bool open = false;
  QStringList invitees{};
  QList<InitialStateEvent> initialState{};
  std::optional<Json> creationContent{};
  std::optional<Json> powerLevelOverride{};
};

// The room's m.room.power_levels content as cached; none inside when the cache holds no item.
struct CachedPowerLevels {
  std::optional<Json> content;
};

// m.direct cleaned (lists of non-empty texts only, order kept) with the room added to the
// partner's list unless it is there.
Json directChatsWith(const std::optional<Json>& stored, const QString& partner, const QString& roomId);

// The backend's second service, the rooms of the account: queries answered from the room mirror
// and the state cache at once (a miss starts a load in the background; callers read again when
// the mirror or the cache signals), the room operations, and the read markers.
class RoomsFacade {
 public:
  using UserIdFunction = std::function<std::optional<QString>()>;
  using HandleFunction = std::function<std::optional<bridge::DizSpiegel>()>;
  // Remembers that the user left the room himself, so it is not joined again automatically.
  using SelfLeftFunction = std::function<QCoro::Task<void>(QString roomId)>;
  // One event of a room as a message; none when there is none.
  using EventFetchFunction = std::function<QCoro::Task<std::optional<DizMessage>>(QString roomId, QString eventId)>;
  // Whether the account sends public read receipts.
  using PreferenceFunction = std::function<bool()>;

  static constexpr std::chrono::seconds kReceiptsFresh{10};

  // A room operation: its DebugLog key and the German name its NoSdkPathError carries.
  struct Operation {
    QString key;
    QString name;
  };

  RoomsFacade(UserIdFunction ownUserId, HandleFunction mirrorHandle, RoomMirror& mirror, StateCache& cache,
              Clock clock = {});
  ~RoomsFacade();
  RoomsFacade(const RoomsFacade&) = delete;
  RoomsFacade& operator=(const RoomsFacade&) = delete;

  void setSelfLeftRecorder(SelfLeftFunction record) { m_recordSelfLeft = std::move(record); }
  // What marking a room read needs: its latest event (none unset) and whether receipts are
  // public (true unset).
  void setEventFetcher(EventFetchFunction fetch) { m_fetchEvent = std::move(fetch); }
  void setReadReceiptsPreference(PreferenceFunction sendsReceipts) { m_sendsReceipts = std::move(sendsReceipts); }
  // Whether read markers go out as public receipts: the preference, true unset.
  bool sendsPublicReceipts() const { return m_sendsReceipts ? m_sendsReceipts() : true; }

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
  // As loadMembers, for callers that must tell "no members" from "not readable": a failure
  // is passed on, and without the native side it fails with NoSdkPathError.
  QCoro::Task<QList<DizUser>> loadMembersOrFail(QString roomId);

  // Any change of the rooms or the state cache (`changed`); a room's stored members are the
  // mirror's `roomUpdated`, the sync state its `syncStateChanged`.
  RoomsChanges& changes() { return m_changes; }

  // Queries: answered from memory, never waiting.
  bool isMirrorLoaded() const;
  std::optional<DizRoom> room(const QString& roomId) const;
  // Whether room(roomId) would give a room, without copying it.
  bool hasRoom(const QString& roomId) const;
  QList<DizRoom> allRooms() const;
  QList<DizUser> members(const QString& roomId) const;
  // None when the member is not mirrored; then the room's members are requested.
  std::optional<DizUser> member(const QString& roomId, const QString& userId);
  qint64 ownPowerLevel(const QString& roomId) const;
  bool isAdmin(const QString& roomId) const;
  QStringList roomsInSpace(const QString& spaceId) const;
  std::optional<QString> directRoomIdWith(const QString& userId) const;
  // Who invited the own user into a direct room.
  std::optional<QString> inviterOf(const QString& roomId) const;
  std::optional<CachedPowerLevels> cachedPowerLevels(const QString& roomId) const;
  bool mayInvite(const QString& roomId) const;
  // Other members' receipts; fetched in the background when older than kReceiptsFresh.
  ReceiptMap readReceipts(const QString& roomId);
  // The own read position; fetched once per room when the mirror does not know it.
  std::optional<QString> ownReadMarker(const QString& roomId);
  QList<DizUser> typingMembers(const QString& roomId) const;

  // Loads the room's members in the background, once per room until a load fails; before the
  // native side is ready the request waits for the mirror's next change.
  void requestMembers(const QString& roomId);
  // Forgets every request made (members, receipts, read markers): the account's store was closed.
  void clearRequests();
  const MemberLoadWorker& memberWorker() const { return *m_worker; }

  // Read markers.
  QCoro::Task<void> setReadMarker(QString roomId, QString eventId, bool isPublic);
  QCoro::Task<std::optional<DizMessage>> latestServerMessage(QString roomId);
  // Moves the read marker to `message` (else the room's latest event) unless no marker is due.
  QCoro::Task<void> markRead(QString roomId, std::optional<DizMessage> message);

  // Room operations: each runs natively on the mirror handle, counted under its key; without
  // the native side they fail with NoSdkPathError naming the operation.
  QCoro::Task<void> join(QString roomId);
  QCoro::Task<void> leaveRoom(QString roomId);
  QCoro::Task<void> forgetRoom(QString roomId);
  QCoro::Task<void> inviteUser(QString roomId, QString userId);
  QCoro::Task<void> kick(QString roomId, QString userId);
  QCoro::Task<void> ban(QString roomId, QString userId);
  QCoro::Task<void> unban(QString roomId, QString userId);
  QCoro::Task<void> setPowerLevel(QString roomId, QString userId, qint64 level);
  QCoro::Task<void> setRoomName(QString roomId, QString name);
  QCoro::Task<void> setRoomTopic(QString roomId, QString topic);
  QCoro::Task<void> setRoomAvatar(QString roomId, QString avatarUri);
  QCoro::Task<void> enableEncryption(QString roomId);
  // Only in a joined room; never fails for lack of a native side.
  QCoro::Task<void> sendTyping(QString roomId, bool typing);
  QCoro::Task<void> setNotifyLevel(QString roomId, DizNotifyState state);
  QCoro::Task<void> reportEvent(QString roomId, QString eventId, QString reason);
  QCoro::Task<void> sendToDevices(QStringList userIds, QString eventType, Json content);
  // The new room's id. The native core notes a direct chat in m.direct.
  QCoro::Task<QString> createRoom(NewRoomOptions options);

 private:
  QCoro::Task<void> loadFullStateFrom(bridge::DizSpiegel handle, QString roomId);
  // As loadMembers, but a native failure is passed on (the worker decides about it).
  QCoro::Task<QList<DizUser>> fetchMembers(QString roomId);
  QCoro::Task<void> readStoredMembers(bridge::DizSpiegel handle, QString roomId);
  QCoro::Task<void> fetchReceipts(bridge::DizSpiegel handle, QString roomId);
  QCoro::Task<void> fetchOwnReadMarker(bridge::DizSpiegel handle, QString roomId);
  bool nativeReady() const;
  void flushPendingOnChange();
  // The native-or-fallback call of one operation whose fallback fails with NoSdkPathError(name).
  QCoro::Task<void> runOperation(Operation operation, std::function<QCoro::Task<void>(bridge::DizSpiegel)> op);

  UserIdFunction m_ownUserId;
  HandleFunction m_mirrorHandle;
  RoomMirror& m_mirror;
  StateCache& m_cache;
  Clock m_clock;
  SelfLeftFunction m_recordSelfLeft;
  EventFetchFunction m_fetchEvent;
  PreferenceFunction m_sendsReceipts;
  RoomEventStream m_events;
  RoomsChanges m_changes;
  QSet<QString> m_ownMarkerInFlight;
  QSet<QString> m_ownMarkerAsked;
  QSet<QString> m_membersRequested;
  QStringList m_membersPending;
  QMetaObject::Connection m_pendingSubscription;
  QSet<QString> m_receiptsInFlight;
  std::unique_ptr<MemberLoadWorker> m_worker;
  LifetimeToken m_lifetime{"RoomsFacade"};

  // Sending, files and timelines live in RoomSending, which the account graph owns and attaches.
 public:
  void attachSending(RoomSending& sending) { m_sending = &sending; }
  RoomSending& sending() const { return *m_sending; }
  QCoro::Task<std::optional<bridge::DizSpiegel>> awaitMirror() { return m_sending->awaitMirror(); }
  // The new event's id; empty for an edit.
  QCoro::Task<QString> sendTextMessage(QString roomId, QString text, std::optional<QString> replyTo = std::nullopt,
                                       std::optional<QString> editOf = std::nullopt) {
    return m_sending->sendTextMessage(std::move(roomId), std::move(text), std::move(replyTo), std::move(editOf));
  }
  QCoro::Task<void> sendEvent(QString roomId, QString type, Json content) {
    return m_sending->sendEvent(std::move(roomId), std::move(type), std::move(content));
  }
  QCoro::Task<bool> cancelSend(QString roomId, QString transactionId) {
    return m_sending->cancelSend(std::move(roomId), std::move(transactionId));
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
