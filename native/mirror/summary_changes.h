// Rooms whose summary changed outside a sync answer (state fetched from the server, other
// engines), collected for the summary long poll (operation 104).
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "runtime/runtime_stopping.h"

namespace diz::native {

class SummaryChanges {
 public:
  void note(const std::vector<std::string>& roomIds);
  // Waits until rooms were noted (answers them, in the order first noted, and forgets them),
  // the time is up, the mirror ended or the runtime stops (answers none).
  std::vector<std::string> wait(std::chrono::milliseconds timeout);
  // Wakes every waiter for good.
  void end();
  bool ended() const;
  // How many wait() calls are waiting now.
  int waiterCount() const;

 private:
  mutable std::mutex m_mutex;
  std::condition_variable m_changed;
  std::vector<std::string> m_rooms;
  bool m_ended = false;
  int m_waiters = 0;
  // Last, so it is gone before the lock it takes.
  StopWake m_stopWake{[this] {
    { const std::lock_guard lock(m_mutex); }
    m_changed.notify_all();
  }};
};

}  // namespace diz::native
