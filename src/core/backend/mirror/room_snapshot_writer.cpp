/*
 * Collects rooms whose state changed and writes their snapshots from the state cache to the native
 * store once no room has been marked for the quiet time. scheduleSnapshot fills the pending list
 * and starts the wait; the end of the newest wait hands the list to storeChangedRoomSnapshots. One
 * wait serves every room, so a change in one room also delays the others.
 */
#include "backend/mirror/room_snapshot_writer.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/state/room_state_snapshot.h"
#include "backend/state/state_cache.h"
#include "bridge/operations.h"
#include "log/dev_log.h"

namespace diz::backend {

RoomSnapshotWriter::RoomSnapshotWriter(StateCache& cache, HandleFunction mirrorHandle, Clock clock, QObject* parent)
    : QObject(parent), m_cache(cache), m_mirrorHandle(std::move(mirrorHandle)), m_clock(std::move(clock)) {}

void RoomSnapshotWriter::scheduleSnapshot(const QString& roomId) {
  if (!m_pendingSet.contains(roomId)) {
    m_pendingSet.insert(roomId);
    m_pending.append(roomId);
  }
  // Each call outdates the waits before it. With calls at 0 s and 1 s, the callback at 2 s holds
  // 1, finds 2 and does nothing; the one at 3 s writes both rooms.
  const quint64 generation = ++m_waitGeneration;
  m_clock.callLater(kQuietTime, this, [this, generation] {
    if (generation == m_waitGeneration) startDetached(storeChangedRoomSnapshots());
  });
}

void RoomSnapshotWriter::clear() {
  m_pending.clear();
  m_pendingSet.clear();
  // A wait under way finds itself outdated and writes nothing.
  ++m_waitGeneration;
}

QCoro::Task<void> RoomSnapshotWriter::storeChangedRoomSnapshots() {
  const LifetimeGuard guard = m_lifetime.guard();
  // Taken out before the first wait, so a room that changes during a write is marked afresh for
  // the next run. A room skipped below has left the list too and needs a new change to come back.
  const QStringList rooms = std::exchange(m_pending, {});
  m_pendingSet.clear();
  ++m_runningWrites;
  for (const QString& roomId : rooms) {
    if (!m_cache.isFullyLoaded(roomId)) continue;
    const QList<FetchedStateEvent> records = m_cache.recordsOf(roomId);
    if (records.isEmpty()) continue;
    // Without an open store there is nowhere to keep it.
    const std::optional<bridge::DizSpiegel> handle = m_mirrorHandle ? m_mirrorHandle() : std::nullopt;
    if (!handle) continue;
    std::optional<QString> failure;
    try {
      co_await bridge::storeRoomSnapshot(*handle, roomId, RoomStateSnapshot::write(records));
    } catch (...) {
      failure = errorText(std::current_exception());
    }
    // Checked outside the try block, so that a writer destroyed during the wait ends the coroutine
    // instead of being logged as a failed write.
    guard.check();
    if (failure) {
      log::devLog(QStringLiteral("Spiegel"),
                  QStringLiteral("Ablage von ") + roomId + QStringLiteral(" nicht nachgezogen: ") + *failure);
    }
  }
  --m_runningWrites;
}

}  // namespace diz::backend

#include "moc_room_snapshot_writer.cpp"  // NOLINT(bugprone-suspicious-include): moc output
