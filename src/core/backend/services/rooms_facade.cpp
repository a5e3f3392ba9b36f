/*
 * Answers questions about rooms from RoomMirror and StateCache and fills both through native
 * reads. Queries return at once with what is held; for members, receipts and the own read marker a
 * miss also starts a detached read, whose result reaches the mirror later. Sets of room ids keep
 * such a read from being started again while one is noted, and clearRequests empties them.
 * Coroutines hold a LifetimeGuard and check it after an await before they touch the facade again.
 * markRead joins these parts: it reads the room and marker, decides, and lets setReadMarker send
 * and update the mirror.
 */
#include "backend/services/rooms_facade.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/log_text.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/room_queries.h"
#include "backend/session/native_calls.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_cache.h"
#include "backend/state/state_event_conversion.h"
#include "bridge/operation_constants.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

namespace diz::backend {

namespace {

const QString kLoadFullStateKey = QStringLiteral("loadFullState");
const QString kMembersKey = QStringLiteral("mitglieder");
const QString kOwnMarkerKey = QStringLiteral("eigenerLesebeleg");
const QString kOwnMarkerFetchKey = QStringLiteral("eigenerLesebeleg:holen");
const QString kReceiptsFetchKey = QStringLiteral("readReceipts:holen");
const QString kInviterKey = QStringLiteral("einladenderVon");
const QString kPowerLevelsType = QStringLiteral("m.room.power_levels");

log::DebugLog& roomsDebugLog() { return log::DebugLog::instance(); }

// Any other text, such as knock, is treated as leave.
DizMembership membershipOf(const QString& text) {
  if (text == QLatin1String("join")) return DizMembership::join;
  if (text == QLatin1String("invite")) return DizMembership::invite;
  if (text == QLatin1String("ban")) return DizMembership::ban;
  return DizMembership::leave;
}

DizUser memberOf(const bridge::MemberRecord& record) {
  DizUser user{record.userId};
  user.displayName = record.displayName;
  if (record.avatarUrl) {
    const QUrl url(*record.avatarUrl, QUrl::StrictMode);
    if (url.isValid() && !url.scheme().isEmpty()) user.avatarUrl = url;
  }
  user.membership = membershipOf(record.membership);
  user.powerLevel = record.powerLevel;
  return user;
}

QList<DizUser> membersOfRecords(const QList<bridge::MemberRecord>& records) {
  QList<DizUser> members;
  members.reserve(records.size());
  for (const bridge::MemberRecord& record : records) members.append(memberOf(record));
  return members;
}

// A background read's answer, or the text of its failure; the object going is passed on.
template <class T>
struct Attempt {
  // Exactly one of the two is set after attempt(). T may itself be an optional, so callers test
  // `failure` and not whether `value` holds something useful.
  std::optional<T> value;
  std::optional<QString> failure;
};

// Takes the task by value, which keeps it alive in this coroutine's frame until it has finished.
// ObjectGone needs its own handler ahead of the general one; otherwise it would become an ordinary
// failure text and the caller would carry on.
template <class T>
QCoro::Task<Attempt<T>> attempt(QCoro::Task<T> call) {
  Attempt<T> outcome;
  try {
    outcome.value = co_await std::move(call);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    outcome.failure = errorText(std::current_exception());
  }
  co_return outcome;
}

}  // namespace

RoomsFacade::RoomsFacade(UserIdFunction ownUserId, HandleFunction mirrorHandle, RoomMirror& mirror, StateCache& cache,
                         Clock clock)
    : m_ownUserId(std::move(ownUserId)),
      m_mirrorHandle(std::move(mirrorHandle)),
      m_mirror(mirror),
      m_cache(cache),
      m_clock(std::move(clock)),
      m_changes(mirror, cache) {
  // The worker gets its work as callbacks into this object: how to load a room's members, whether
  // the mirror is ready, and how to take a room out of m_membersRequested so that requestMembers
  // accepts it again. The list returned by fetchMembers is not needed, as it has already been put
  // into the mirror.
  m_worker = std::make_unique<MemberLoadWorker>(
      [this](QString roomId) -> QCoro::Task<void> { co_await fetchMembers(std::move(roomId)); },
      [this] { return m_mirror.isLoaded(); }, [this](const QString& roomId) { m_membersRequested.remove(roomId); },
      m_clock);
}

// The connection's context is the mirror, which lives on, while its lambda holds `this`. Without
// the disconnect, a later change would call into a destroyed facade.
RoomsFacade::~RoomsFacade() { QObject::disconnect(m_pendingSubscription); }

QCoro::Task<void> RoomsFacade::loadFullState(QString roomId) {
  // Holds the account while the read runs and its result goes into the cache.
  const LifetimeGuard lease = m_lifetime.guard();
  // Named objects, not temporaries, inside the awaited call: g++ 12 destroys temporaries of a
  // co_await expression twice.
  const MirrorAccess access{m_mirrorHandle, [this] { return m_mirror.isLoaded(); }};
  // A plain lambda that returns the task, not a coroutine, so the read does not depend on the
  // lambda's captures once it has started; loadFullStateFrom keeps its own copy of the room id.
  std::function<QCoro::Task<void>(bridge::DizSpiegel)> read = [this, roomId](bridge::DizSpiegel handle) {
    return loadFullStateFrom(std::move(handle), roomId);
  };
  // The alternative handed over for the read does nothing and so leaves the cached state as it is.
  std::function<QCoro::Task<void>()> nothing = []() -> QCoro::Task<void> { co_return; };
  co_await quietNativeRead<void>(access, std::move(read), std::move(nothing), kLoadFullStateKey);
}

QCoro::Task<void> RoomsFacade::loadFullStateFrom(bridge::DizSpiegel handle, QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  // Sync batches that arrive while the answer is out are applied after it.
  const StateCache::FillMark mark = m_cache.markFill(roomId);
  const QList<bridge::StateEventRecord> records =
      co_await bridge::nativeLoadFullState(handle, roomId, bridge::constants::kLoadFullStateRefresh);
  // Checked before m_cache is touched. If the read throws, this point is not reached and the
  // room's cached state is not replaced.
  guard.check();
  QList<FetchedStateEvent> events;
  events.reserve(records.size());
  for (const bridge::StateEventRecord& record : records) events.append(fetchedStateEventOf(record));
  m_cache.replaceRoomState(roomId, events, false);
  roomsDebugLog().recordNative(kLoadFullStateKey);
}

QCoro::Task<QList<DizUser>> RoomsFacade::loadMembers(QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<QList<DizUser>> fetch = fetchMembers(roomId);
  // A failure becomes a logged fallback and an empty list, so callers cannot tell it from a room
  // without members; loadMembersOrFail is for those who must.
  const Attempt<QList<DizUser>> members = co_await attempt(std::move(fetch));
  guard.check();
  if (members.failure) {
    log::devLog(QStringLiteral("Spiegel"),
                QStringLiteral("Mitglieder nativ nicht geladen, Ausweichweg: ") + *members.failure);
    roomsDebugLog().recordFallback(kMembersKey, members.failure);
    co_return QList<DizUser>{};
  }
  co_return *members.value;
}

QCoro::Task<QList<DizUser>> RoomsFacade::loadMembersOrFail(QString roomId) {
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  // Here a missing mirror is an error, whereas fetchMembers answers it with an empty list. Errors
  // of the native calls pass through to the caller.
  if (!handle || !m_mirror.isLoaded()) throw NoSdkPathError(QStringLiteral("Mitglieder laden"));
  // fetchMembers guards the facade itself; nothing of it is touched after the wait.
  QCoro::Task<QList<DizUser>> fetch = fetchMembers(std::move(roomId));
  QList<DizUser> members = co_await std::move(fetch);
  co_return members;
}

QCoro::Task<QList<DizUser>> RoomsFacade::fetchMembers(QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  if (!handle || !m_mirror.isLoaded()) co_return QList<DizUser>{};
  // The count itself is not used. An error here ends the load before the member list is asked for.
  co_await bridge::nativeMemberCount(*handle, roomId);
  guard.check();
  const QList<bridge::MemberRecord> records = co_await bridge::nativeMembers(*handle, roomId);
  guard.check();
  const QList<DizUser> members = membersOfRecords(records);
  // Only a list with entries replaces the mirrored one. If the mirror holds 12 members and the
  // answer is empty, the 12 stay and are returned.
  if (!members.isEmpty()) {
    m_mirror.setMembers(roomId, members);
    roomsDebugLog().recordNative(kMembersKey);
    co_return members;
  }
  QList<DizUser> kept = m_mirror.membersOf(roomId);
  if (!kept.isEmpty()) {
    roomsDebugLog().note(QStringLiteral("Mitglieder: leere Antwort für ") + roomId + QStringLiteral(" — behalte ") +
                         QString::number(kept.size()));
    co_return kept;
  }
  // Both the answer and the mirror are empty: this still counts as a native result, not as a
  // fallback.
  roomsDebugLog().recordNative(kMembersKey);
  co_return QList<DizUser>{};
}

// Queries.

bool RoomsFacade::isMirrorLoaded() const { return m_mirror.isLoaded(); }

// Before the room list is loaded no room is known, even if the mirror already holds some entry.
std::optional<DizRoom> RoomsFacade::room(const QString& roomId) const {
  if (!m_mirror.isLoaded()) return std::nullopt;
  return m_mirror.room(roomId);
}

bool RoomsFacade::hasRoom(const QString& roomId) const { return m_mirror.isLoaded() && m_mirror.contains(roomId); }

QList<DizRoom> RoomsFacade::allRooms() const { return m_mirror.isLoaded() ? m_mirror.rooms() : QList<DizRoom>{}; }

// Reads the mirror without the loaded check and starts no request; member() below is the one that
// asks for missing members.
QList<DizUser> RoomsFacade::members(const QString& roomId) const { return m_mirror.membersOf(roomId); }

std::optional<DizUser> RoomsFacade::member(const QString& roomId, const QString& userId) {
  std::optional<DizUser> found = m_mirror.member(roomId, userId);
  // A miss requests the whole room's members in the background. This call still returns none, and
  // a later one can find the user.
  if (!found) requestMembers(roomId);
  return found;
}

qint64 RoomsFacade::ownPowerLevel(const QString& roomId) const {
  const std::optional<DizRoom> known = room(roomId);
  // An unknown room gives 0, which isAdmin turns into false.
  return known ? known->ownPowerLevel : 0;
}

// Level 50 is already enough: 50 gives true, 49 gives false.
bool RoomsFacade::isAdmin(const QString& roomId) const { return ownPowerLevel(roomId) >= 50; }

QStringList RoomsFacade::roomsInSpace(const QString& spaceId) const {
  return m_mirror.isLoaded() ? m_mirror.roomIdsInSpace(spaceId) : QStringList{};
}

std::optional<QString> RoomsFacade::directRoomIdWith(const QString& userId) const {
  // The first match in the mirror's order wins if there are several direct rooms with the same
  // user.
  for (const DizRoom& mirrored : allRooms()) {
    if (mirrored.isDirect && mirrored.directPartnerId == userId) return mirrored.roomId;
  }
  return std::nullopt;
}

std::optional<QString> RoomsFacade::inviterOf(const QString& roomId) const {
  const std::optional<DizRoom> known = room(roomId);
  const std::optional<QString> own = m_ownUserId ? m_ownUserId() : std::nullopt;
  // Not knowing the room or the own user id is recorded as a fallback. A room that is simply not a
  // direct invitation returns none without a record.
  if (!known || !own) {
    roomsDebugLog().recordFallback(kInviterKey);
    return std::nullopt;
  }
  if (known->membership != DizMembership::invite || !known->isDirect) return std::nullopt;
  const std::optional<StateItems> memberStates = m_cache.statesOfType(roomId, StateCache::kMemberType);
  if (!memberStates) {
    roomsDebugLog().recordFallback(kInviterKey);
    return std::nullopt;
  }
  // In Matrix an invitation is a member event stored under the invited user's id and sent by the
  // inviter, so the sender of the own entry is the person looked for.
  const StateRecord* ownMember = memberStates->find(*own);
  if (!ownMember || ownMember->sender.isEmpty()) return std::nullopt;
  return ownMember->sender;
}

// Keeps two cases apart: none means the levels are unknown, while a CachedPowerLevels with empty
// content means the state is known but has no such entry. mayInvite relies on this difference.
std::optional<CachedPowerLevels> RoomsFacade::cachedPowerLevels(const QString& roomId) const {
  if (!m_mirror.isLoaded()) return std::nullopt;
  const std::optional<StateItems> states = m_cache.statesOfType(roomId, kPowerLevelsType);
  if (!states) return std::nullopt;
  const StateRecord* item = states->find(QString());
  return CachedPowerLevels{item ? std::optional<Json>(item->content) : std::nullopt};
}

bool RoomsFacade::mayInvite(const QString& roomId) const {
  const std::optional<CachedPowerLevels> levels = cachedPowerLevels(roomId);
  const std::optional<DizRoom> known = room(roomId);
  // Unknown levels or an unknown room refuse the invitation instead of assuming the default.
  if (!levels || !known) {
    roomsDebugLog().recordFallback(QStringLiteral("darfEinladen"));
    return false;
  }
  if (known->membership != DizMembership::join) return false;
  // Without a whole-number invite entry the required level is 0. With invite 50, an own level of
  // 50 may invite and 49 may not; without the entry, 0 is enough.
  qint64 required = 0;
  if (levels->content && levels->content->is_object()) {
    const auto it = levels->content->find("invite");
    if (it != levels->content->end() && it->is_number_integer()) required = it->get<qint64>();
  }
  return known->ownPowerLevel >= required;
}

ReceiptMap RoomsFacade::readReceipts(const QString& roomId) {
  const std::optional<QDateTime> fetchedAt = m_mirror.receiptsFetchedAt(roomId);
  // msecsTo gives milliseconds, hence the factor 1000. If the limit were 60, receipts fetched
  // 59,999 ms ago would be fresh and those fetched 60,000 ms ago would not. Receipts that were
  // never fetched are not fresh.
  const bool fresh = fetchedAt && fetchedAt->msecsTo(m_clock.now()) < qint64(kReceiptsFresh.count()) * 1000;
  if (!fresh && !m_receiptsInFlight.contains(roomId)) {
    const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
    if (handle) {
      // Noted before the call, because a QCoro task starts running at once: if the read finished
      // without suspending, its remove would otherwise come before this insert and the room would
      // stay blocked.
      m_receiptsInFlight.insert(roomId);
      startDetached(fetchReceipts(*handle, roomId));
    }
  }
  // Stale receipts are still returned while the new read is on its way. Only an empty result
  // depends on `fresh`: then it means there are none, otherwise that they are not known yet.
  ReceiptMap receipts = m_mirror.receiptsOf(roomId);
  if (!receipts.isEmpty()) {
    roomsDebugLog().recordNative(QStringLiteral("readReceipts (Belege da)"));
    return receipts;
  }
  if (fresh) {
    roomsDebugLog().recordNative(QStringLiteral("readReceipts (keine)"));
  } else {
    roomsDebugLog().recordFallback(QStringLiteral("readReceipts"));
  }
  return {};
}

QCoro::Task<void> RoomsFacade::fetchReceipts(bridge::DizSpiegel handle, QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<QList<bridge::ReceiptRecord>> read = bridge::nativeReadReceipts(handle, roomId);
  const Attempt<QList<bridge::ReceiptRecord>> records = co_await attempt(std::move(read));
  guard.check();
  // Removed before the result is examined, so that a failed read can be started again by a later
  // call.
  m_receiptsInFlight.remove(roomId);
  if (records.failure) {
    roomsDebugLog().recordFallback(kReceiptsFetchKey, records.failure);
    log::devLog(QStringLiteral("Spiegel"),
                QStringLiteral("Lesebelege in ") + roomId + QStringLiteral(" nicht geholt: ") + *records.failure);
    // Returns without setReceipts, so the mirror keeps the receipts it had.
    co_return;
  }
  ReceiptMap receipts;
  for (const bridge::ReceiptRecord& record : *records.value) {
    receipts.insert(record.userId, ReadReceipt{record.eventId, QDateTime::fromMSecsSinceEpoch(record.timestamp)});
  }
  m_mirror.setReceipts(roomId, receipts);
}

std::optional<QString> RoomsFacade::ownReadMarker(const QString& roomId) {
  std::optional<QString> marker = m_mirror.ownReadMarker(roomId);
  if (marker) {
    roomsDebugLog().recordNative(kOwnMarkerKey);
    return marker;
  }
  // A read is started only while the marker is neither asked for nor known to the mirror. After
  // that, none is a real answer and is recorded as native.
  if (!m_ownMarkerAsked.contains(roomId) && !m_mirror.isReadMarkerKnown(roomId)) {
    const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
    // Without a handle nothing is noted, so a later call tries again. While a read is in flight
    // this call only records the fallback.
    if (handle && !m_ownMarkerInFlight.contains(roomId)) {
      m_ownMarkerInFlight.insert(roomId);
      startDetached(fetchOwnReadMarker(*handle, roomId));
    }
    roomsDebugLog().recordFallback(kOwnMarkerKey);
    return std::nullopt;
  }
  roomsDebugLog().recordNative(kOwnMarkerKey);
  return std::nullopt;
}

QCoro::Task<void> RoomsFacade::fetchOwnReadMarker(bridge::DizSpiegel handle, QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<std::optional<QString>> read = bridge::nativeOwnReadReceipt(handle, roomId);
  const Attempt<std::optional<QString>> eventId = co_await attempt(std::move(read));
  guard.check();
  if (eventId.failure) {
    roomsDebugLog().recordFallback(kOwnMarkerFetchKey, eventId.failure);
  } else if (*eventId.value) {
    m_mirror.setOwnReadMarker(roomId, **eventId.value);
    roomsDebugLog().recordNative(kOwnMarkerKey);
  }
  m_ownMarkerInFlight.remove(roomId);
  // Noted whatever the outcome, so after a failure or an empty answer the room is not asked again
  // until clearRequests.
  m_ownMarkerAsked.insert(roomId);
}

QList<DizUser> RoomsFacade::typingMembers(const QString& roomId) const {
  QList<DizUser> typing;
  for (const QString& userId : m_mirror.typingIn(roomId)) {
    // Asks the mirror directly and not member(), so showing who is typing requests no members. A
    // user the mirror does not know appears with the id alone.
    std::optional<DizUser> known = m_mirror.member(roomId, userId);
    typing.append(known ? *known : DizUser{userId});
  }
  return typing;
}

// Member requests.

bool RoomsFacade::nativeReady() const { return m_mirror.isLoaded() && m_mirrorHandle && m_mirrorHandle().has_value(); }

void RoomsFacade::requestMembers(const QString& roomId) {
  if (roomId.isEmpty()) {
    roomsDebugLog().recordFallback(kMembersKey, QStringLiteral("leere Raumkennung übergeben"));
    return;
  }
  // One request per room is enough. The entry goes when the worker's callback removes it or
  // clearRequests runs.
  if (m_membersRequested.contains(roomId)) return;
  if (nativeReady()) {
    m_membersRequested.insert(roomId);
    // Two ways run side by side: the stored list can fill an empty mirror quickly, while the
    // worker performs the full load through fetchMembers.
    startDetached(readStoredMembers(*m_mirrorHandle(), roomId));
    m_worker->enqueue(roomId);
    return;
  }
  // Before the mirror is ready the room is only remembered, once each. A single connection serves
  // all waiting rooms.
  if (!m_membersPending.contains(roomId)) m_membersPending.append(roomId);
  if (!m_pendingSubscription) {
    m_pendingSubscription =
        QObject::connect(&m_mirror, &RoomMirror::changed, &m_mirror, [this] { flushPendingOnChange(); });
  }
}

void RoomsFacade::flushPendingOnChange() {
  // The mirror also reports changes before it is ready; the connection and the list are then kept
  // for the next one.
  if (!nativeReady()) return;
  // The list is emptied before the loop because requestMembers may append to it again. The
  // connection is cleared for the same reason, so that a room which has to wait once more gets a
  // new one.
  const QStringList pending = std::exchange(m_membersPending, {});
  QObject::disconnect(m_pendingSubscription);
  m_pendingSubscription = {};
  for (const QString& roomId : pending) requestMembers(roomId);
}

QCoro::Task<void> RoomsFacade::readStoredMembers(bridge::DizSpiegel handle, QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  QCoro::Task<QList<bridge::MemberRecord>> read = bridge::nativeMembers(handle, roomId);
  const Attempt<QList<bridge::MemberRecord>> records = co_await attempt(std::move(read));
  guard.check();
  if (records.failure) {
    log::devLog(QStringLiteral("Spiegel"),
                QStringLiteral("Mitglieder aus Speicher ") + roomId + QStringLiteral(": ") + *records.failure);
    co_return;
  }
  // A list already in the mirror wins, for example when the worker's load finished first; the
  // stored one may only fill a gap.
  if (records.value->isEmpty() || !m_mirror.membersOf(roomId).isEmpty()) co_return;
  m_mirror.setMembers(roomId, membersOfRecords(*records.value));
  roomsDebugLog().recordNative(QStringLiteral("mitglieder:speicher"));
}

// Puts the request bookkeeping back to its starting state, including the markers already asked
// for, so every room can be requested afresh.
void RoomsFacade::clearRequests() {
  m_ownMarkerInFlight.clear();
  m_ownMarkerAsked.clear();
  m_membersRequested.clear();
  m_membersPending.clear();
  QObject::disconnect(m_pendingSubscription);
  m_pendingSubscription = {};
  m_receiptsInFlight.clear();
  m_worker->clear();
}

// Read markers.

namespace {

const RoomsFacade::Operation kReadMarker{QStringLiteral("lesemarke"), QStringLiteral("Lesemarke setzen")};

}  // namespace

QCoro::Task<void> RoomsFacade::setReadMarker(QString roomId, QString eventId, bool isPublic) {
  const LifetimeGuard guard = m_lifetime.guard();
  // The values are captured by copy, so the function stays usable after this call's own variables
  // have moved on.
  std::function<QCoro::Task<void>(bridge::DizSpiegel)> op = [roomId, eventId, isPublic](bridge::DizSpiegel handle) {
    return bridge::nativeSetReadMarker(std::move(handle), roomId, eventId, isPublic);
  };
  // If this throws, nothing below runs, so the mirror shows a new marker only after the operation
  // has succeeded.
  co_await runOperation(kReadMarker, std::move(op));
  guard.check();
  roomsDebugLog().note(QStringLiteral("Lesemarke gesetzt ") + abbreviateForLog(roomId) + QStringLiteral(" → ") +
                       abbreviateForLog(eventId) +
                       (isPublic ? QString() : QStringLiteral(" (PRIVAT — für den Absender unsichtbar)")));
  m_mirror.setOwnReadMarker(roomId, eventId);
  // A copy of the room as it is after the await; the changed counts reach the mirror only through
  // upsertRooms below.
  std::optional<DizRoom> marked = m_mirror.room(roomId);
  if (!marked) co_return;
  // With all three counts at zero there is nothing to clear, and the room is not written again.
  if (marked->notificationCount <= 0 && marked->highlightCount <= 0 && marked->unreadCount <= 0) co_return;
  // A newer event arrived meanwhile: the room is not read up to its end.
  if (marked->latestEventId && *marked->latestEventId != eventId) co_return;
  marked->notificationCount = 0;
  marked->highlightCount = 0;
  marked->unreadCount = 0;
  m_mirror.upsertRooms({*marked});
}

QCoro::Task<std::optional<DizMessage>> RoomsFacade::latestServerMessage(QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  // Only the handle is needed here; the room list need not be loaded.
  if (!handle) co_return std::nullopt;
  const QString key = QStringLiteral("serverLatest");
  QCoro::Task<std::optional<bridge::EventRecord>> read = bridge::nativeServerLatest(*handle, roomId);
  const Attempt<std::optional<bridge::EventRecord>> latest = co_await attempt(std::move(read));
  guard.check();
  if (latest.failure) {
    roomsDebugLog().recordFallback(key, latest.failure);
    co_return std::nullopt;
  }
  roomsDebugLog().recordNative(key);
  // No failure, but the server named no event: counted as native above and returned as none.
  if (!*latest.value) co_return std::nullopt;
  co_return DizMessage::fromEvent(**latest.value, roomId);
}

QCoro::Task<void> RoomsFacade::markRead(QString roomId, std::optional<DizMessage> message) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<DizRoom> known = room(roomId);
  if (!known) co_return;
  // Copied before the wait, so the function being run stays alive even if the member is replaced
  // meanwhile.
  const EventFetchFunction fetch = m_fetchEvent;
  // Loads the latest event only if the caller passed no message. Without an id or a fetch
  // function, `message` stays empty and the decision below has to deal with that.
  if (!message && known->latestEventId && fetch) {
    message = co_await fetch(roomId, *known->latestEventId);
    guard.check();
  }
  const bool isPublic = sendsPublicReceipts();
  // May be none although a marker exists on the server; this call then starts fetching it for
  // later.
  const std::optional<QString> position = ownReadMarker(roomId);
  const ReadMarkerDecision decision =
      readMarkerSkipReason(known->highlightCount, known->notificationCount, position, isPublic, message);
  // The decision is a variant: only ReadMarkerSend carries an event to mark, and any other result
  // ends here without a native call. The event and the public flag are taken from the decision,
  // not from the values above.
  const auto* send = std::get_if<ReadMarkerSend>(&decision);
  if (!send) co_return;
  co_await setReadMarker(roomId, send->eventId, send->isPublic);
}

}  // namespace diz::backend
