/*
 * Keeps posted frames in one process-wide list in arrival order, with a per-port index of
 * positions in it. Posting threads append under the mutex and then wake the waiters, which check
 * the index again; the readers copy out under the same mutex.
 */
#include "reply_collector.h"

#include <algorithm>
#include <atomic>

namespace diz::testing {

ReplyCollector& ReplyCollector::instance() {
  // Never destroyed: a library may still post while the test process ends.
  static ReplyCollector* collector = new ReplyCollector();
  return *collector;
}

void ReplyCollector::post(std::int64_t port, const std::uint8_t* data, std::int32_t length) {
  PostedReply reply;
  reply.port = port;
  // Copied, so the frame does not depend on the caller's buffer later. Null data or a length of 0
  // or less still counts as a reply, with an empty frame.
  if (data && length > 0) reply.frame.assign(data, data + length);
  reply.thread = std::this_thread::get_id();
  ReplyCollector& c = instance();
  {
    std::lock_guard lock(c.m_mutex);
    // Taken before the push, the size is the position the reply is about to get.
    c.m_byPort[port].push_back(c.m_replies.size());
    c.m_replies.push_back(std::move(reply));
  }
  c.m_arrived.notify_all();
}

std::int64_t ReplyCollector::newPort() {
  static std::atomic<std::int64_t> next{1000};
  return next.fetch_add(1);
}

bool ReplyCollector::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  std::unique_lock lock(m_mutex);
  // The predicate runs with m_mutex held, so it may read the members directly but must not call a
  // method that locks, such as total().
  return m_arrived.wait_for(lock, timeout, done);
}

bool ReplyCollector::waitFor(std::int64_t port, std::chrono::milliseconds timeout) {
  return waitUntil([&] { return m_byPort.count(port) > 0; }, timeout);
}

bool ReplyCollector::waitForAll(const std::vector<std::int64_t>& ports, std::chrono::milliseconds timeout) {
  // An empty list of ports is satisfied at once.
  return waitUntil(
      [&] { return std::all_of(ports.begin(), ports.end(), [&](std::int64_t p) { return m_byPort.count(p) > 0; }); },
      timeout);
}

std::vector<PostedReply> ReplyCollector::repliesTo(std::int64_t port) const {
  std::lock_guard lock(m_mutex);
  std::vector<PostedReply> out;
  auto it = m_byPort.find(port);
  if (it == m_byPort.end()) return out;
  for (std::size_t index : it->second) out.push_back(m_replies[index]);
  return out;
}

std::vector<std::int64_t> ReplyCollector::arrivalOrder(const std::vector<std::int64_t>& ports) const {
  std::lock_guard lock(m_mutex);
  std::vector<std::int64_t> out;
  for (const PostedReply& r : m_replies) {
    // A port with several replies appears once for each.
    if (std::find(ports.begin(), ports.end(), r.port) != ports.end()) out.push_back(r.port);
  }
  return out;
}

std::size_t ReplyCollector::total() const {
  std::lock_guard lock(m_mutex);
  return m_replies.size();
}

}  // namespace diz::testing
