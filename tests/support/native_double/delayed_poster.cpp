/*
 * Frames wait in a map sorted by due time and sequence number, and one thread takes them from the
 * front. The mutex guards the map, the stop flag and the thread handle, but is released while a
 * frame is posted.
 */
#include "delayed_poster.h"

namespace diz::native {

DelayedPoster::DelayedPoster(Post post) : m_post(std::move(post)) {}

DelayedPoster::~DelayedPoster() { stop(); }

void DelayedPoster::schedule(std::int64_t port, Frame frame, std::chrono::milliseconds delay) {
  {
    std::lock_guard lock(m_mutex);
    if (m_stopped) return;
    if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
    const Key key{Clock::now() + delay, m_sequence++};
    m_pending.emplace(key, std::make_pair(port, std::move(frame)));
  }
  m_wake.notify_all();
}

void DelayedPoster::clear() {
  // Declared before the lock, so the frames are destroyed after it is released.
  std::map<Key, std::pair<std::int64_t, Frame>> dropped;
  std::lock_guard lock(m_mutex);
  dropped.swap(m_pending);
}

void DelayedPoster::stop() {
  std::thread thread;
  std::map<Key, std::pair<std::int64_t, Frame>> dropped;
  {
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    dropped.swap(m_pending);
    // Moving the handle out lets a second stop() find nothing to join. The join happens outside
    // the lock because run() needs the mutex to finish.
    thread = std::move(m_thread);
  }
  m_wake.notify_all();
  if (thread.joinable()) {
    if (thread.get_id() == std::this_thread::get_id()) {
      thread.detach();
    } else {
      thread.join();
    }
  }
}

void DelayedPoster::run() {
  std::unique_lock lock(m_mutex);
  // Every wake-up starts over here, since a newly scheduled frame may be due earlier or clear()
  // may have emptied the map.
  while (!m_stopped) {
    if (m_pending.empty()) {
      m_wake.wait(lock);
      continue;
    }
    auto first = m_pending.begin();
    if (Clock::now() < first->first.first) {
      m_wake.wait_until(lock, first->first.first);
      continue;
    }
    auto [port, frame] = std::move(first->second);
    m_pending.erase(first);
    lock.unlock();
    m_post(port, frame);
    lock.lock();
  }
}

}  // namespace diz::native
