/*
 * Turns bursts of room changes into single writes of the ringing rooms. Each change restarts a
 * delay through schedule, and publish compares the joined list with the last one before it stores.
 */
#include "calls/ring_rooms_publisher.h"

#include "backend/calls/call_manager.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_changes.h"

namespace diz::calls {

RingRoomsPublisher::RingRoomsPublisher(Parts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

QStringList RingRoomsPublisher::ringingRoomsOf(const backend::RoomMirror& mirror) {
  QStringList ids;
  if (!mirror.isLoaded()) return ids;
  for (const backend::DizRoom& room : mirror.rooms()) {
    if (room.membership == backend::DizMembership::join && backend::CallManager::ringsInRoom(room)) {
      ids.append(room.roomId);
    }
  }
  // Without the sort, the same rooms in another order would join to another text and be stored
  // again.
  ids.sort();
  return ids;
}

void RingRoomsPublisher::start(backend::RoomsChanges& changes) {
  if (!m_subscription)
    m_subscription = connect(&changes, &backend::RoomsChanges::changed, this, [this] { schedule(); });
  schedule();
}

void RingRoomsPublisher::schedule() {
  const quint64 generation = ++m_timerGeneration;
  m_parts.clock.callLater(kDelay, this, [this, generation] {
    // Just the newest timer publishes: changes at 0 s and 2 s give one publish at 5 s.
    if (generation == m_timerGeneration) publish();
  });
}

void RingRoomsPublisher::publish() {
  const QStringList rooms = m_parts.ringingRooms ? m_parts.ringingRooms() : QStringList();
  const QString text = rooms.join(QLatin1Char('\n'));
  if (text == m_last) return;
  m_last = text;
  try {
    if (m_parts.store) m_parts.store(rooms);
  } catch (...) {
    // The next change stores again.
    m_last.clear();
  }
}

void RingRoomsPublisher::reset() {
  disconnect(m_subscription);
  m_subscription = {};
  // Makes a timer that is still pending stale, so it cannot publish after the reset.
  ++m_timerGeneration;
  m_last.clear();
}

}  // namespace diz::calls

#include "moc_ring_rooms_publisher.cpp"  // NOLINT(bugprone-suspicious-include): moc output
