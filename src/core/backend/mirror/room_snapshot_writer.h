#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::backend {

class StateCache;

// Keeps a snapshot of each changed room's cached state in the native store, so that the next
// start shows it without network. Writes wait until a room has been quiet for 2 s: a burst of
// state changes costs one write per room.
class RoomSnapshotWriter : public QObject {
  Q_OBJECT

 public:
  using HandleFunction = std::function<std::optional<bridge::DizSpiegel>()>;

  static constexpr std::chrono::seconds kQuietTime{2};

  RoomSnapshotWriter(StateCache& cache, HandleFunction mirrorHandle, Clock clock = {}, QObject* parent = nullptr);

  // Marks the room and restarts the 2 s wait; when it ends, storeChangedRoomSnapshots runs.
  void scheduleSnapshot(const QString& roomId);
  // Writes the snapshot of every marked room that the cache holds fully loaded. A failed write
  // is logged; the room's next change marks it again.
  QCoro::Task<void> storeChangedRoomSnapshots();

  // Forgets the marked rooms and ends the wait (the store was closed).
  void clear();

  QStringList pendingRooms() const { return m_pending; }
  // Writes started and not yet finished.
  int runningWrites() const { return m_runningWrites; }

 private:
  StateCache& m_cache;
  HandleFunction m_mirrorHandle;
  Clock m_clock;
  // In the order of their first change since the last write.
  QStringList m_pending;
  QSet<QString> m_pendingSet;
  // Counts the waits started; only the newest one writes.
  quint64 m_waitGeneration = 0;
  int m_runningWrites = 0;
  LifetimeToken m_lifetime{"RoomSnapshotWriter"};
};

}  // namespace diz::backend
