/*
 * Lets a client sleep until a room's timeline is newer than the last window it received. changed()
 * raises the room's version, delivered() records the version the client holds, and waitForChange()
 * answers true once the first exceeds the second. Entries are made on demand and can go once
 * neither an opener nor a waiter holds them. Waiters of all rooms share one condition variable, so
 * a wake-up only means that the state must be looked at again.
 */
#include "timeline/timeline_windows.h"

namespace diz::native {

TimelineWindows::Room& TimelineWindows::room(const std::string& roomId) {
  auto [it, inserted] = m_rooms.try_emplace(roomId);
  if (inserted) {
    it->second.extent.limit = m_tuning.maxWindow;
    // Both start at the shared counter, so a new entry has nothing pending and its next change
    // counts higher than an erased entry of the room ever did.
    it->second.version = m_changes;
    it->second.delivered = m_changes;
  }
  return it->second;
}

// Needs m_mutex held; a reference obtained from room() may dangle afterwards.
void TimelineWindows::dropIfIdle(const std::string& roomId) {
  const auto it = m_rooms.find(roomId);
  if (it != m_rooms.end() && it->second.openers == 0 && it->second.waiters == 0) m_rooms.erase(it);
}

void TimelineWindows::open(const std::string& roomId) {
  std::lock_guard lock(m_mutex);
  Room& r = room(roomId);
  if (r.openers == 0) r.extent = Extent{std::nullopt, m_tuning.maxWindow};
  ++r.openers;
}

void TimelineWindows::close(const std::string& roomId) {
  {
    std::lock_guard lock(m_mutex);
    const auto it = m_rooms.find(roomId);
    if (it == m_rooms.end()) return;
    Room& r = it->second;
    if (r.openers > 0) --r.openers;
    if (r.openers > 0) return;
    // Waiters compare this count, so they end even when the room is opened again before they get
    // to run.
    ++r.closings;
    dropIfIdle(roomId);
  }
  m_wake.notify_all();
}

void TimelineWindows::reopen(const std::string& roomId) {
  std::lock_guard lock(m_mutex);
  Room& r = room(roomId);
  if (r.openers == 0) r.openers = 1;
}

TimelineWindows::Extent TimelineWindows::extent(const std::string& roomId) {
  std::lock_guard lock(m_mutex);
  return room(roomId).extent;
}

void TimelineWindows::setExtent(const std::string& roomId, Extent extent) {
  std::lock_guard lock(m_mutex);
  room(roomId).extent = extent;
}

void TimelineWindows::forgetExtent(const std::string& roomId) {
  std::lock_guard lock(m_mutex);
  const auto it = m_rooms.find(roomId);
  if (it != m_rooms.end()) it->second.extent = Extent{std::nullopt, m_tuning.maxWindow};
}

std::uint64_t TimelineWindows::version(const std::string& roomId) {
  std::lock_guard lock(m_mutex);
  const auto it = m_rooms.find(roomId);
  return it == m_rooms.end() ? m_changes : it->second.version;
}

void TimelineWindows::delivered(const std::string& roomId, std::uint64_t version) {
  std::lock_guard lock(m_mutex);
  Room& r = room(roomId);
  if (version > r.delivered) r.delivered = version;
  dropIfIdle(roomId);
}

void TimelineWindows::changed(const std::string& roomId) {
  {
    std::lock_guard lock(m_mutex);
    const auto it = m_rooms.find(roomId);
    // A room no one watches keeps no entry; its first window starts the count.
    if (it == m_rooms.end()) return;
    it->second.version = ++m_changes;
  }
  m_wake.notify_all();
}

bool TimelineWindows::waitForChange(const std::string& roomId, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  Room* r = &room(roomId);
  // The last delivery, not the current version: with delivered at 7 and a change to 8 before this
  // call, the loop answers true without sleeping.
  const std::uint64_t baseline = r->delivered;
  const std::uint64_t closings = r->closings;
  // Keeps the entry and its closings count in the map while the wait releases the lock.
  ++r->waiters;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  bool changedInTime = false;
  for (;;) {
    r = &room(roomId);
    if (m_stopping || runtimeStopping() || r->closings != closings) break;
    if (r->version > baseline) {
      changedInTime = true;
      break;
    }
    if (m_wake.wait_until(lock, deadline) == std::cv_status::timeout) {
      r = &room(roomId);
      // A change can still land between the timeout and retaking the lock, so the conditions are
      // checked once more.
      changedInTime = !m_stopping && !runtimeStopping() && r->closings == closings && r->version > baseline;
      break;
    }
  }
  r = &room(roomId);
  --r->waiters;
  dropIfIdle(roomId);
  return changedInTime;
}

int TimelineWindows::waiterCount(const std::string& roomId) {
  std::lock_guard lock(m_mutex);
  const auto it = m_rooms.find(roomId);
  return it == m_rooms.end() ? 0 : it->second.waiters;
}

void TimelineWindows::shutdown() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
  }
  m_wake.notify_all();
}

}  // namespace diz::native
