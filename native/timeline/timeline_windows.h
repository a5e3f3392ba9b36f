// What the client has open: per room the window's extent, a change counter and the waiters of
// nativeWaitTimeline. Its own mutex is never held while the database lock is taken; it may be
// taken while that lock is held.
#pragma once

#include "runtime/runtime_stopping.h"
#include "timeline/timeline_tuning.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace diz::native {

class TimelineWindows {
 public:
  explicit TimelineWindows(const TimelineTuning& tuning) : m_tuning(tuning) {}

  struct Extent {
    std::optional<std::int64_t> anchor;  // oldest position shown; none: the newest events
    int limit = 0;                       // most events shown from the anchor on
  };

  void open(const std::string& roomId);
  // Closing the last opener drops the window and ends waits on it.
  void close(const std::string& roomId);
  // Opens again when no one has it open; keeps the extent otherwise.
  void reopen(const std::string& roomId);

  Extent extent(const std::string& roomId);
  void setExtent(const std::string& roomId, Extent extent);
  // The room's timeline started afresh: show its newest events again.
  void forgetExtent(const std::string& roomId);

  // The room's change count. Counts of all rooms come from one rising counter, so a room's count
  // never falls, also when its entry went while no one had it open: a client drops a window
  // counted lower than one it applied, as replies may reach it in any order.
  std::uint64_t version(const std::string& roomId);
  // A window built at version went to the client.
  void delivered(const std::string& roomId, std::uint64_t version);
  // The room's timeline changed: wakes its waiters.
  void changed(const std::string& roomId);

  // Blocks until the room changes after the client's last window, the time runs out, the room
  // is closed or the engine stops. True only for a change.
  bool waitForChange(const std::string& roomId, std::chrono::milliseconds timeout);
  int waiterCount(const std::string& roomId);

  void shutdown();

 private:
  struct Room {
    int openers = 0;
    int waiters = 0;
    Extent extent;
    std::uint64_t version = 0;
    std::uint64_t delivered = 0;
    std::uint64_t closings = 0;
  };
  Room& room(const std::string& roomId);
  void dropIfIdle(const std::string& roomId);

  const TimelineTuning& m_tuning;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::map<std::string, Room> m_rooms;
  std::uint64_t m_changes = 0;
  bool m_stopping = false;
  // Last, so it is gone before the lock it takes.
  StopWake m_stopWake{[this] {
    { const std::lock_guard lock(m_mutex); }
    m_wake.notify_all();
  }};
};

}  // namespace diz::native
