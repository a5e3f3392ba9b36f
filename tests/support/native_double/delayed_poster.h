// Posts frames from one background thread once their delay has passed, earliest first and,
// for equal due times, in the order they were scheduled.
#pragma once

#include "runtime/frame.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace diz::native {

class DelayedPoster {
 public:
  using Post = std::function<void(std::int64_t port, const Frame& frame)>;

  explicit DelayedPoster(Post post);
  ~DelayedPoster();
  DelayedPoster(const DelayedPoster&) = delete;
  DelayedPoster& operator=(const DelayedPoster&) = delete;

  // Dropped once stopped.
  void schedule(std::int64_t port, Frame frame, std::chrono::milliseconds delay);
  // Drops whatever has not been posted yet.
  void clear();
  // Drops the rest and waits for a post in progress. Idempotent.
  void stop();

 private:
  using Clock = std::chrono::steady_clock;
  using Key = std::pair<Clock::time_point, std::uint64_t>;
  void run();

  Post m_post;
  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::map<Key, std::pair<std::int64_t, Frame>> m_pending;
  std::uint64_t m_sequence = 0;
  std::thread m_thread;
  bool m_stopped = false;
};

}  // namespace diz::native
