/*
 * Answers room state reads from the StateCache and turns a miss into a background fill, so a read
 * never waits: it gets nothing now, and a later one can find what the fill stored. A fill asks the
 * server for one type and looks at the room's whole state when the answer is empty. m_fillsRunning
 * and m_lastFillFailure, both keyed by room id, "|" and type, keep fills from doubling up or
 * repeating right after a failure. Writes and sends go to the native side first. Coroutines that
 * go on with members after an await check a LifetimeGuard before that.
 */
#include "backend/state/room_state_sync.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "debug_log.h"
#include "dev_log.h"
#include "backend/base/error_text.h"
#include "backend/session/native_calls.h"
#include "operations.h"
#include "backend/timeline/refresh_timelines_after_send.h"
#include "backend/mirror/room_mirror.h"
#include "backend/state/room_state_api.h"
#include "backend/state/room_state_snapshot.h"
#include "backend/state/state_cache.h"
#include "text.h"

#include <QStringList>

#include <algorithm>

namespace diz::backend {

namespace {

const QString kMirrorTag = QStringLiteral("Spiegel");
const QString kPowerLevels = QStringLiteral("m.room.power_levels");

log::DebugLog& debugLog() { return log::DebugLog::instance(); }

// Content of a state event from the server: an object, else {} (also for text that is no JSON).
Json objectOrEmpty(const QString& contentJson) {
  Json value = Json::parse(toStdString(contentJson), nullptr, false);
  return value.is_object() ? value : Json::object();
}

QString shortRoomId(const QString& roomId) { return roomId.size() <= 12 ? roomId : roomId.left(12) + QChar(0x2026); }

// None also stands for a value that is not an integer, so a level given as text, such as "50",
// counts as absent and the caller's default applies.
std::optional<qint64> integerMember(const Json& object, const char* name) {
  if (!object.is_object()) return std::nullopt;
  const auto it = object.find(name);
  if (it == object.end() || !it->is_number_integer()) return std::nullopt;
  return it->get<qint64>();
}

// The level the power-levels content asks for the event type.
qint64 requiredLevel(const std::optional<Json>& content, const QString& type, bool isStateEvent) {
  // An entry for the type under "events" comes before the defaults, for room and state events
  // alike. With {"events":{"com.diz.a":60},"state_default":40}, com.diz.a needs 60, another state
  // type 40, and another room event 0, since events_default is absent.
  if (content && content->is_object()) {
    const auto events = content->find("events");
    if (events != content->end() && events->is_object()) {
      if (const auto level = integerMember(*events, toStdString(type).c_str())) return *level;
    }
  }
  if (!isStateEvent) return content ? integerMember(*content, "events_default").value_or(0) : 0;
  // No content at all asks for 0, while content that merely lacks state_default asks for 50.
  if (!content) return 0;
  return integerMember(*content, "state_default").value_or(50);
}

// "Zustand vom Server für …: n Einträge, m Typen — type DABEI · com.diz.a com.diz.b"
QString stateLogNote(const QString& roomId, const QString& type, const QList<FetchedStateEvent>& log) {
  QSet<QString> types;
  for (const FetchedStateEvent& e : log) types.insert(e.type);
  QStringList ownTypes;
  for (const QString& t : types) {
    if (t.startsWith(QStringLiteral("com.diz."))) ownTypes.append(t);
  }
  // A QSet has no fixed order; sorting lists the same types the same way in each note.
  std::sort(ownTypes.begin(), ownTypes.end());
  return QStringLiteral("Zustand vom Server für ") + roomId + QStringLiteral(": ") + QString::number(log.size()) +
         QStringLiteral(" Einträge, ") + QString::number(types.size()) + QStringLiteral(" Typen — ") + type +
         QLatin1Char(' ') + (types.contains(type) ? QStringLiteral("DABEI") : QStringLiteral("FEHLT")) +
         (ownTypes.isEmpty() ? QStringLiteral(" · keine com.diz.*") : QStringLiteral(" · ") + ownTypes.join(u' '));
}

// A free function with its own copies, so the detached task needs nothing of the object that
// started it. Nobody waits for the result, so a failure is logged and ends here.
QCoro::Task<void> storeSnapshot(bridge::DizSpiegel handle, QString roomId, QString snapshotJson) {
  try {
    co_await bridge::storeRoomSnapshot(handle, roomId, snapshotJson);
  } catch (const std::exception& e) {
    log::devLog(kMirrorTag,
                QStringLiteral("Zustand von ") + roomId + QStringLiteral(" nicht zu merken: ") + errorText(e));
  }
}

}  // namespace

RoomStateSync::RoomStateSync(RoomStateApi& api, HandleFunction mirrorHandle, RoomMirror& mirror, StateCache& cache,
                             WallClock clock)
    : m_api(api),
      m_mirrorHandle(std::move(mirrorHandle)),
      m_mirror(mirror),
      m_cache(cache),
      m_clock(std::move(clock)) {}

RoomStateSync::~RoomStateSync() = default;

// None has two meanings: the type is not loaded, which starts a fill and counts as a fallback, or
// it is loaded but has no such state key, which counts as native and fetches nothing.
std::optional<Json> RoomStateSync::readCachedState(const QString& roomId, const QString& type,
                                                   const QString& stateKey) {
  const auto states = m_cache.statesOfType(roomId, type);
  if (!states) {
    requestStateFetch(roomId, type);
    debugLog().recordFallback(QStringLiteral("zustand:read"));
    return std::nullopt;
  }
  debugLog().recordNative(QStringLiteral("zustand:read"));
  const StateRecord* record = states->find(stateKey);
  if (!record) return std::nullopt;
  return record->content;
}

StateContentMap RoomStateSync::readAllCached(const QString& roomId, const QString& type) {
  const auto states = m_cache.statesOfType(roomId, type);
  if (!states) {
    requestStateFetch(roomId, type);
    debugLog().recordFallback(QStringLiteral("zustand:readAll"));
    return {};
  }
  debugLog().recordNative(QStringLiteral("zustand:readAll"));
  StateContentMap out;
  for (const StateItems::Item& item : *states) out.insert(item.stateKey, item.record.content);
  return out;
}

StateSenderMap RoomStateSync::readAllWithSender(const QString& roomId, const QString& type) {
  const auto states = m_cache.statesOfType(roomId, type);
  if (!states) {
    requestStateFetch(roomId, type);
    debugLog().recordFallback(QStringLiteral("zustand:readAllWithSender"));
    return {};
  }
  debugLog().recordNative(QStringLiteral("zustand:readAllWithSender"));
  StateSenderMap out;
  for (const StateItems::Item& item : *states) {
    out.insert(item.stateKey, ContentWithSender{item.record.content, item.record.sender});
  }
  return out;
}

void RoomStateSync::requestStateFetch(const QString& roomId, const QString& type) {
  if (!m_mirror.contains(roomId)) return;
  rememberAskedType(type);
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  if (!handle) return;
  const QString key = roomId + QLatin1Char('|') + type;
  const auto failed = m_lastFillFailure.constFind(key);
  // With a block of 10 s, a request 9999 ms after the failure is turned away and one after 10000
  // ms goes on. Nothing is queued, so another request must come to try again.
  if (failed != m_lastFillFailure.cend() && failed->msecsTo(now()) < std::chrono::milliseconds(kFailureBlock).count()) {
    return;
  }
  if (m_fillsRunning.contains(key)) return;
  // Set before the start, because the task may run to its end without suspending. Its last step
  // removes the key; inserting it after that would block this type in this room for good.
  m_fillsRunning.insert(key);
  startDetached(fillFromServer(roomId, type, *handle, key));
}

void RoomStateSync::rememberAskedType(const QString& type) {
  if (m_askedTypes.contains(type)) return;
  // Entered before it is saved, so a failing preference write is logged once per type and not
  // repeated on each request.
  m_askedTypes.insert(type);
  try {
    m_prefs.appendOnce(kAskedTypesKey, type);
  } catch (const std::exception& e) {
    log::devLog(kMirrorTag, QStringLiteral("Zustands-Typ nicht zu merken: ") + errorText(e));
  }
}

// Takes its arguments by value, since the coroutine outlives the call that started it and
// references could dangle after the first suspension.
QCoro::Task<void> RoomStateSync::fillFromServer(QString roomId, QString type, bridge::DizSpiegel handle, QString key) {
  const LifetimeGuard guard = m_lifetime.guard();
  try {
    const QList<bridge::StateEventRecord> records = co_await bridge::nativeStateFromServer(handle, roomId, type);
    guard.check();
    const std::optional<DizRoom> room = m_mirror.room(roomId);
    // The answer may be moot by now: it is empty and the mirror no longer holds the room, the type
    // was loaded during the await, or the room is not joined. Then nothing is stored and no
    // failure is noted. Without the isTypeLoaded check, this answer would overwrite what the cache
    // gathered meanwhile.
    const bool settled = (records.isEmpty() && !room) || m_cache.isTypeLoaded(roomId, type) ||
                         (room && room->membership != DizMembership::join);
    bool filled = settled;
    // The room is marked before the next await, so fills of its other types that come back empty
    // meanwhile skip this branch and store their type as empty. If the fetch throws, the mark
    // stays and a later try takes that way too.
    if (!settled && records.isEmpty() && !m_stateLogFetchedRooms.contains(roomId)) {
      // The server had nothing for the type: once per run, look at the room's whole state.
      m_stateLogFetchedRooms.insert(roomId);
      const QList<FetchedStateEvent> log = co_await m_api.fetchStateLog(roomId);
      guard.check();
      debugLog().note(stateLogNote(roomId, type, log));
      if (!log.isEmpty()) {
        const bool withMembers = std::any_of(
            log.cbegin(), log.cend(), [](const FetchedStateEvent& e) { return e.type == StateCache::kMemberType; });
        // This marks the whole room as loaded, so an asked type the log lacks, other than the
        // members, now reads as loaded and empty. That is why filled is set without a putType
        // call.
        m_cache.replaceRoomState(roomId, log, withMembers);
        storeRoomSnapshot(roomId, log);
        debugLog().recordNative(QStringLiteral("zustand:vomServer"));
        filled = true;
      } else {
        debugLog().recordFallback(QStringLiteral("zustand:vomServer"));
      }
    }
    if (!filled) {
      m_lastFillFailure.remove(key);
      QList<FetchedStateEvent> items;
      items.reserve(records.size());
      for (const bridge::StateEventRecord& r : records) {
        items.append(FetchedStateEvent{r.eventType, r.stateKey, r.senderId, objectOrEmpty(r.contentJson),
                                       QDateTime::fromMSecsSinceEpoch(r.timestamp, Qt::UTC)});
      }
      // An empty answer marks the type as loaded and empty.
      m_cache.putType(roomId, type, items);
    }
  } catch (const std::exception& e) {
    // Checked again because the exception may be the guard's own, or may have come after the
    // object went. Throwing here leaves the coroutine before it touches a member, the key removal
    // at the end included.
    guard.check();
    const QString error = errorText(e);
    m_lastFillFailure.insert(key, now());
    debugLog().recordFallback(QStringLiteral("zustand:nachfuellen"), type + QStringLiteral(": ") + error);
    log::devLog(kMirrorTag, QStringLiteral("Zustand ") + type + QStringLiteral(" in ") + roomId +
                                QStringLiteral(" nicht nachgefüllt: ") + error);
  }
  // Reached after success and after a noted failure alike; a key left behind would block further
  // fills of this type in this room.
  m_fillsRunning.remove(key);
}

void RoomStateSync::storeRoomSnapshot(const QString& roomId, const QList<FetchedStateEvent>& records) {
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  if (!handle) return;
  startDetached(storeSnapshot(*handle, roomId, RoomStateSnapshot::write(records)));
}

// Unknown counts as not allowed: until the room and its power levels are at hand the answer is
// false, and the levels are requested so that a later call can decide.
bool RoomStateSync::canWrite(const QString& roomId, const QString& type, bool isStateEvent) {
  const QString counterKey =
      isStateEvent ? QStringLiteral("zustand:canWriteState") : QStringLiteral("zustand:canWrite");
  const std::optional<DizRoom> room = m_mirror.room(roomId);
  const auto levels = m_cache.statesOfType(roomId, kPowerLevels);
  if (!room || !levels) {
    requestStateFetch(roomId, kPowerLevels);
    debugLog().recordFallback(counterKey);
    return false;
  }
  debugLog().recordNative(counterKey);
  std::optional<Json> content;
  // The power levels sit under the empty state key. When the type is loaded without that item,
  // content stays unset and requiredLevel asks for 0.
  if (const StateRecord* item = levels->find(QString())) content = item->content;
  const bool isMember = room->membership == DizMembership::join;
  // An unknown own level counts as 0, which is enough where 0 is required and refused where 50 is.
  const qint64 ownLevel = room->powerLevelKnown ? room->ownPowerLevel : 0;
  const qint64 required = requiredLevel(content, type, isStateEvent);
  const bool allowed = isMember && ownLevel >= required;
  if (!allowed) noteRefusal(roomId, type, isStateEvent, ownLevel, room->powerLevelKnown, required, isMember);
  return allowed;
}

void RoomStateSync::noteRefusal(const QString& roomId, const QString& type, bool isStateEvent, qint64 ownLevel,
                                bool levelKnown, qint64 required, bool isMember) {
  const QString key = roomId + QLatin1Char('|') + type + QLatin1Char('|') +
                      (isStateEvent ? QStringLiteral("true") : QStringLiteral("false"));
  if (m_loggedRefusals.contains(key)) return;
  m_loggedRefusals.insert(key);
  debugLog().note(QStringLiteral("Nicht erlaubt: ") + type + QStringLiteral(" in ") + shortRoomId(roomId) +
                  QStringLiteral(" — eigener Rang ") + QString::number(ownLevel) +
                  (levelKnown ? QString() : QStringLiteral(" (UNBEKANNT, gilt als 0)")) + QStringLiteral(", noetig ") +
                  QString::number(required) + (isMember ? QString() : QStringLiteral(", nicht Mitglied")));
}

QCoro::Task<void> RoomStateSync::putLocalState(QString roomId, QString type, QString stateKey, Json content) {
  const LifetimeGuard guard = m_lifetime.guard();
  // The write comes first: if it throws, the cache stays as it was. content is not moved here
  // because the cache entry below still needs it.
  co_await m_api.write(roomId, type, stateKey, content);
  guard.check();
  const QString sender = m_ownUserId ? m_ownUserId().value_or(QString()) : QString();
  m_cache.applyStateEvents(roomId, {FetchedStateEvent{type, stateKey, sender, std::move(content), now()}});
}

// No guard here or in the two fetches below, as nothing of this object is used after the await.
QCoro::Task<QString> RoomStateSync::redact(QString roomId, QString eventId, std::optional<QString> reason) {
  co_return co_await m_api.redact(std::move(roomId), std::move(eventId), std::move(reason));
}

QCoro::Task<QList<FetchedStateEvent>> RoomStateSync::fetchStateLog(QString roomId) {
  co_return co_await m_api.fetchStateLog(std::move(roomId));
}

QCoro::Task<StateContentMap> RoomStateSync::fetchAll(QString roomId, QString type) {
  co_return co_await m_api.fetchAll(std::move(roomId), std::move(type));
}

QCoro::Task<std::optional<bridge::DizSpiegel>> RoomStateSync::awaitMirrorHandle() {
  if (m_mirrorHandle) {
    if (auto handle = m_mirrorHandle()) co_return handle;
  }
  const LifetimeGuard guard = m_lifetime.guard();
  // A copy: the wait goes with this object while it runs. Running out of time is no error:
  // the answer may still be none.
  if (const ReadyWait wait = m_readyWait) {
    co_await wait(kMirrorWait);
    guard.check();
  }
  if (!m_mirrorHandle) co_return std::nullopt;
  // Asked afresh whatever the wait answered, since the handle may have come in the meantime.
  co_return m_mirrorHandle();
}

QCoro::Task<std::optional<QString>> RoomStateSync::send(QString roomId, Json content, QString type, bool immediate) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<bridge::DizSpiegel> handle = co_await awaitMirrorHandle();
  guard.check();
  if (!handle) throw NoSdkPathError(QStringLiteral("Ereignis senden (") + type + QLatin1Char(')'));
  const QString contentJson = toQString(content.dump());
  const QString sendKey = QStringLiteral("senden:") + type;
  QString eventId;
  std::exception_ptr failure;
  try {
    if (immediate) {
      eventId = co_await bridge::nativeSendEventNow(*handle, roomId, type, contentJson);
    } else {
      co_await bridge::nativeSendEvent(*handle, roomId, type, contentJson);
    }
  } catch (...) {
    // Held so that the failure is counted and logged before the caller gets it unchanged. If the
    // guard finds the object gone, the guard's exception reaches the caller instead.
    failure = std::current_exception();
  }
  if (failure) {
    // Only a failure goes on with this object: a sent event stays sent, whatever became of it.
    guard.check();
    const QString error = errorText(failure);
    // Before the mirror has loaded, a failure that is no refusal means the native path itself
    // is not there yet.
    if (isServerRefusal(failure) || m_mirror.isLoaded()) {
      debugLog().recordNative(sendKey);
      debugLog().note(sendKey + QStringLiteral(" fehlgeschlagen: ") + error);
    } else {
      debugLog().recordFallback(sendKey, error);
    }
    std::rethrow_exception(failure);
  }
  // From here on no member is used, so a successful send needs no guard check.
  debugLog().recordNative(immediate ? QStringLiteral("senden-sofort:") + type : sendKey);
  co_await refreshTimelinesAfterSend(roomId);
  if (!immediate || eventId.isEmpty()) co_return std::nullopt;
  co_return eventId;
}

}  // namespace diz::backend
