#include "backend/state/room_state_fill.h"

#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/mirror/room_mirror.h"
#include "backend/session/native_calls.h"
#include "backend/state/room_state_api.h"
#include "backend/state/room_state_snapshot.h"
#include "backend/state/state_cache.h"
#include "backend/state/state_event_conversion.h"
#include "backend/timeline/refresh_timelines_after_send.h"
#include "base/text.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QStringList>

#include <algorithm>

namespace diz::backend {

namespace {

const QString kMirrorTag = QStringLiteral("Spiegel");

log::DebugLog& fillDebugLog() { return log::DebugLog::instance(); }

// "Zustand vom Server für …: n Einträge, m Typen — type DABEI · com.diz.a com.diz.b"
QString stateLogNote(const QString& roomId, const QString& type, const QList<FetchedStateEvent>& log) {
  QSet<QString> types;
  for (const FetchedStateEvent& e : log) types.insert(e.type);
  QStringList ownTypes;
  for (const QString& t : types) {
    if (t.startsWith(QStringLiteral("com.diz."))) ownTypes.append(t);
  }
  std::sort(ownTypes.begin(), ownTypes.end());
  return QStringLiteral("Zustand vom Server für ") + roomId + QStringLiteral(": ") + QString::number(log.size()) +
         QStringLiteral(" Einträge, ") + QString::number(types.size()) + QStringLiteral(" Typen — ") + type +
         QLatin1Char(' ') + (types.contains(type) ? QStringLiteral("DABEI") : QStringLiteral("FEHLT")) +
         (ownTypes.isEmpty() ? QStringLiteral(" · keine com.diz.*") : QStringLiteral(" · ") + ownTypes.join(u' '));
}

QCoro::Task<void> storeSnapshot(bridge::DizSpiegel handle, QString roomId, QString snapshotJson) {
  try {
    co_await bridge::storeRoomSnapshot(handle, roomId, snapshotJson);
  } catch (const std::exception& e) {
    log::devLog(kMirrorTag,
                QStringLiteral("Zustand von ") + roomId + QStringLiteral(" nicht zu merken: ") + errorText(e));
  }
}

}  // namespace

RoomStateFill::RoomStateFill(RoomStateApi& api, HandleFunction mirrorHandle, RoomMirror& mirror, StateCache& cache,
                             Clock clock)
    : m_api(api),
      m_mirrorHandle(std::move(mirrorHandle)),
      m_mirror(mirror),
      m_cache(cache),
      m_clock(std::move(clock)) {}

RoomStateFill::~RoomStateFill() = default;

std::optional<Json> RoomStateFill::readCachedState(const QString& roomId, const QString& type,
                                                   const QString& stateKey) {
  const auto states = m_cache.statesOfType(roomId, type);
  if (!states) {
    requestStateFetch(roomId, type);
    fillDebugLog().recordFallback(QStringLiteral("zustand:read"));
    return std::nullopt;
  }
  fillDebugLog().recordNative(QStringLiteral("zustand:read"));
  const StateRecord* record = states->find(stateKey);
  if (!record) return std::nullopt;
  return record->content;
}

StateContentMap RoomStateFill::readAllCached(const QString& roomId, const QString& type) {
  const auto states = m_cache.statesOfType(roomId, type);
  if (!states) {
    requestStateFetch(roomId, type);
    fillDebugLog().recordFallback(QStringLiteral("zustand:readAll"));
    return {};
  }
  fillDebugLog().recordNative(QStringLiteral("zustand:readAll"));
  // The items come in key order: each goes in at the end, without a search.
  StateContentMap out;
  for (const StateItems::Item& item : *states) out.insert(out.cend(), item.stateKey, item.record.content);
  return out;
}

std::optional<StateItems> RoomStateFill::cachedItems(const QString& roomId, const QString& type) const {
  return m_cache.statesOfType(roomId, type);
}

void RoomStateFill::countAllRead() { fillDebugLog().recordNative(QStringLiteral("zustand:readAll")); }

StateSenderMap RoomStateFill::readAllWithSender(const QString& roomId, const QString& type) {
  const auto states = m_cache.statesOfType(roomId, type);
  if (!states) {
    requestStateFetch(roomId, type);
    fillDebugLog().recordFallback(QStringLiteral("zustand:readAllWithSender"));
    return {};
  }
  fillDebugLog().recordNative(QStringLiteral("zustand:readAllWithSender"));
  StateSenderMap out;
  for (const StateItems::Item& item : *states) {
    out.insert(out.cend(), item.stateKey, ContentWithSender{item.record.content, item.record.sender});
  }
  return out;
}

void RoomStateFill::requestStateFetch(const QString& roomId, const QString& type) {
  if (!m_mirror.contains(roomId)) return;
  rememberAskedType(type);
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  if (!handle) return;
  const QString key = roomId + QLatin1Char('|') + type;
  const auto failed = m_lastFillFailure.constFind(key);
  if (failed != m_lastFillFailure.cend() && failed->msecsTo(now()) < std::chrono::milliseconds(kFailureBlock).count()) {
    return;
  }
  if (m_fillsRunning.contains(key)) return;
  m_fillsRunning.insert(key);
  startDetached(fillFromServer(roomId, type, *handle, key));
}

void RoomStateFill::rememberAskedType(const QString& type) {
  if (m_askedTypes.contains(type)) return;
  m_askedTypes.insert(type);
  try {
    m_prefs.appendOnce(kAskedTypesKey, type);
  } catch (const std::exception& e) {
    log::devLog(kMirrorTag, QStringLiteral("Zustands-Typ nicht zu merken: ") + errorText(e));
  }
}

QCoro::Task<void> RoomStateFill::fillFromServer(QString roomId, QString type, bridge::DizSpiegel handle, QString key) {
  const LifetimeGuard guard = m_lifetime.guard();
  // Sync batches of the room that arrive while the answer is out are applied after it.
  const StateCache::FillMark mark = m_cache.markFill(roomId);
  try {
    const QList<bridge::StateEventRecord> records = co_await bridge::nativeStateFromServer(handle, roomId, type);
    guard.check();
    const std::optional<DizRoom> room = m_mirror.room(roomId);
    const bool settled = (records.isEmpty() && !room) || m_cache.isTypeLoaded(roomId, type) ||
                         (room && room->membership != DizMembership::join);
    bool filled = settled;
    if (!settled && records.isEmpty() && !m_stateLogFetchedRooms.contains(roomId)) {
      // The server had nothing for the type: once per run, look at the room's whole state.
      m_stateLogFetchedRooms.insert(roomId);
      const QList<FetchedStateEvent> log = co_await m_api.fetchStateLog(roomId);
      guard.check();
      fillDebugLog().note(stateLogNote(roomId, type, log));
      if (!log.isEmpty()) {
        const bool withMembers = std::any_of(
            log.cbegin(), log.cend(), [](const FetchedStateEvent& e) { return e.type == StateCache::kMemberType; });
        m_cache.replaceRoomState(roomId, log, withMembers);
        storeRoomSnapshot(roomId, log);
        fillDebugLog().recordNative(QStringLiteral("zustand:vomServer"));
        filled = true;
        QSet<QString> types;
        for (const FetchedStateEvent& e : log) types.insert(e.type);
        types.insert(type);
        announceFill(roomId, std::move(types));
      } else {
        fillDebugLog().recordFallback(QStringLiteral("zustand:vomServer"));
      }
    }
    if (!filled) {
      m_lastFillFailure.remove(key);
      QList<FetchedStateEvent> items;
      items.reserve(records.size());
      for (const bridge::StateEventRecord& r : records) {
        items.append(fetchedStateEventOf(r));
      }
      // An empty answer marks the type as loaded and empty.
      m_cache.putType(roomId, type, items);
      announceFill(roomId, {type});
    }
  } catch (const std::exception& e) {
    guard.check();
    const QString error = errorText(e);
    m_lastFillFailure.insert(key, now());
    fillDebugLog().recordFallback(QStringLiteral("zustand:nachfuellen"), type + QStringLiteral(": ") + error);
    log::devLog(kMirrorTag, QStringLiteral("Zustand ") + type + QStringLiteral(" in ") + roomId +
                                QStringLiteral(" nicht nachgefüllt: ") + error);
  }
  m_fillsRunning.remove(key);
}

void RoomStateFill::announceFill(const QString& roomId, QSet<QString> types) {
  // The screens that follow these types rebuild as after a sync notice: what they read before
  // was missing, and no sync may ever name the type again.
  emit m_mirror.roomChanged(RoomChange{roomId, std::move(types)});
}

void RoomStateFill::storeRoomSnapshot(const QString& roomId, const QList<FetchedStateEvent>& records) {
  const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
  if (!handle) return;
  startDetached(storeSnapshot(*handle, roomId, RoomStateSnapshot::write(records)));
}

namespace {

std::optional<Json> cachedContent(const StateCache& cache, const QString& roomId, const QString& type,
                                  const QString& stateKey) {
  const std::optional<StateItems> states = cache.statesOfType(roomId, type);
  if (!states) return std::nullopt;
  const StateRecord* record = states->find(stateKey);
  return record ? std::optional<Json>(record->content) : std::nullopt;
}

}  // namespace

QCoro::Task<void> RoomStateFill::putLocalState(QString roomId, QString type, QString stateKey, Json content) {
  const LifetimeGuard guard = m_lifetime.guard();
  const std::optional<Json> before = cachedContent(m_cache, roomId, type, stateKey);
  co_await m_api.write(roomId, type, stateKey, content);
  guard.check();
  // The sync brought other content for the item while the write was out: the server's copy is
  // at least as new as this write's, which it holds or follows, so it stays. The server's copy
  // of the content held before (the sync's answer to this device's previous write of the item)
  // is older than this write and gives way to it.
  if (cachedContent(m_cache, roomId, type, stateKey) != before) co_return;
  const QString sender = m_ownUserId ? m_ownUserId().value_or(QString()) : QString();
  m_cache.applyOwnWrite(roomId, FetchedStateEvent{type, stateKey, sender, std::move(content), now()});
}

QCoro::Task<std::optional<bridge::DizSpiegel>> RoomStateFill::awaitMirrorHandle() {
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
  co_return m_mirrorHandle();
}

QCoro::Task<std::optional<QString>> RoomStateFill::send(QString roomId, Json content, QString type, bool immediate) {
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
    failure = std::current_exception();
  }
  if (failure) {
    // Only a failure goes on with this object: a sent event stays sent, whatever became of it.
    guard.check();
    const QString error = errorText(failure);
    // Before the mirror has loaded, a failure that is no refusal means the native path itself
    // is not there yet.
    if (isServerRefusal(failure) || m_mirror.isLoaded()) {
      fillDebugLog().recordNative(sendKey);
      fillDebugLog().note(sendKey + QStringLiteral(" fehlgeschlagen: ") + error);
    } else {
      fillDebugLog().recordFallback(sendKey, error);
    }
    std::rethrow_exception(failure);
  }
  fillDebugLog().recordNative(immediate ? QStringLiteral("senden-sofort:") + type : sendKey);
  co_await refreshTimelinesAfterSend(roomId);
  if (!immediate || eventId.isEmpty()) co_return std::nullopt;
  co_return eventId;
}

}  // namespace diz::backend
