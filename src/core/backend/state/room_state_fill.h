#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/json_fwd.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/string_list_prefs.h"
#include "backend/state/fetched_state_event.h"
#include "backend/state/state_content_map.h"
#include "backend/state/state_items.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::backend {

class RoomMirror;
class RoomStateApi;
class StateCache;

// Fills the state cache from the native core: answers cached reads and starts a background
// fill on a miss (the result arrives through the cache's change signal and a room change notice
// of the types it loaded), counts every read in the DebugLog, puts own writes into the cache
// once the core took them, and sends room events once the mirror is ready.
class RoomStateFill {
 public:
  using HandleFunction = std::function<std::optional<bridge::DizSpiegel>()>;
  using UserIdFunction = std::function<std::optional<QString>()>;
  // Waits at most `limit` for the mirror's ready signal; true when it came.
  using ReadyWait = std::function<QCoro::Task<bool>(std::chrono::milliseconds limit)>;

  static constexpr std::chrono::seconds kFailureBlock{10};
  static constexpr std::chrono::seconds kMirrorWait{30};
  static inline const QString kAskedTypesKey = QStringLiteral("diz_gefragte_zustands_typen");

  RoomStateFill(RoomStateApi& api, HandleFunction mirrorHandle, RoomMirror& mirror, StateCache& cache,
                Clock clock = {});
  ~RoomStateFill();
  RoomStateFill(const RoomStateFill&) = delete;
  RoomStateFill& operator=(const RoomStateFill&) = delete;

  // The sender of the own writes as the cache records them; empty text when unknown.
  void setOwnUserId(UserIdFunction ownUserId) { m_ownUserId = std::move(ownUserId); }
  // Where the asked-for types are remembered for the next start.
  void setPrefs(StringListPrefs prefs) { m_prefs = std::move(prefs); }
  void setMirrorReadyWait(ReadyWait wait) { m_readyWait = std::move(wait); }

  // Synchronous reads from the cache. A type that is not loaded answers none (or an empty map)
  // and starts a fetch.
  std::optional<Json> readCachedState(const QString& roomId, const QString& type, const QString& stateKey);
  StateContentMap readAllCached(const QString& roomId, const QString& type);
  // The loaded type's items as the cache holds them, shared rather than copied; none when the
  // type is not loaded. Neither fetches nor counts: countAllRead counts what readAllCached would.
  std::optional<StateItems> cachedItems(const QString& roomId, const QString& type) const;
  void countAllRead();
  StateSenderMap readAllWithSender(const QString& roomId, const QString& type);

  // Starts a background fill of one type of a mirrored room unless one runs or the last one
  // failed less than 10 s ago.
  void requestStateFetch(const QString& roomId, const QString& type);

  // Writes natively, then applies the written content to the cache unless the sync brought other
  // content for the item meanwhile. Failures are passed on and nothing is cached.
  QCoro::Task<void> putLocalState(QString roomId, QString type, QString stateKey, Json content);

  // Sends a room event through the mirror and reloads the room's open timelines; an immediate
  // send answers the new event id.
  QCoro::Task<std::optional<QString>> send(QString roomId, Json content, QString type, bool immediate);
  // The mirror handle, waiting up to 30 s for the mirror's ready signal when there is none yet.
  QCoro::Task<std::optional<bridge::DizSpiegel>> awaitMirrorHandle();

  // Fills started and not yet finished.
  int runningFetchCount() const { return int(m_fillsRunning.size()); }

 private:
  QCoro::Task<void> fillFromServer(QString roomId, QString type, bridge::DizSpiegel handle, QString key);
  void rememberAskedType(const QString& type);
  void storeRoomSnapshot(const QString& roomId, const QList<FetchedStateEvent>& records);
  // A fill landed: its types are announced as a change of the room.
  void announceFill(const QString& roomId, QSet<QString> types);
  QDateTime now() const { return m_clock.now(); }

  RoomStateApi& m_api;
  HandleFunction m_mirrorHandle;
  RoomMirror& m_mirror;
  StateCache& m_cache;
  Clock m_clock;
  UserIdFunction m_ownUserId;
  StringListPrefs m_prefs;
  ReadyWait m_readyWait;

  // room id + "|" + type
  QSet<QString> m_fillsRunning;
  QHash<QString, QDateTime> m_lastFillFailure;
  QSet<QString> m_askedTypes;
  QSet<QString> m_stateLogFetchedRooms;
  LifetimeToken m_lifetime{"RoomStateFill"};
};

}  // namespace diz::backend
