/*
 * Collects room ids under one mutex and hands the whole list to the first waiter that wakes; later
 * waiters see only what is noted afterwards.
 */
#include "mirror/summary_changes.h"

#include <algorithm>
#include <utility>

namespace diz::native {

void SummaryChanges::note(const std::vector<std::string>& roomIds) {
  if (roomIds.empty()) return;
  {
    std::lock_guard lock(m_mutex);
    for (const auto& id : roomIds) {
      if (std::find(m_rooms.begin(), m_rooms.end(), id) == m_rooms.end()) m_rooms.push_back(id);
    }
  }
  m_changed.notify_all();
}

std::vector<std::string> SummaryChanges::wait(std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  ++m_waiters;
  // The predicate is checked before sleeping, so rooms noted earlier are answered at once and
  // spurious wakeups are ignored.
  m_changed.wait_for(lock, timeout, [this] { return m_ended || runtimeStopping() || !m_rooms.empty(); });
  --m_waiters;
  if (m_ended || runtimeStopping()) return {};
  return std::exchange(m_rooms, {});
}

void SummaryChanges::end() {
  {
    std::lock_guard lock(m_mutex);
    m_ended = true;
  }
  m_changed.notify_all();
}

bool SummaryChanges::ended() const {
  std::lock_guard lock(m_mutex);
  return m_ended;
}

int SummaryChanges::waiterCount() const {
  std::lock_guard lock(m_mutex);
  return m_waiters;
}

}  // namespace diz::native
