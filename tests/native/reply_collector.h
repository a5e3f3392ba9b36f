// Receives the frames a library posts (its DizPostFn) and lets a test wait for them.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

namespace diz::testing {

struct PostedReply {
  std::int64_t port = 0;
  std::vector<std::uint8_t> frame;
  std::thread::id thread;
};

class ReplyCollector {
 public:
  static ReplyCollector& instance();
  // The posting entry handed to diz_matrix_store_post_message.
  static void post(std::int64_t port, const std::uint8_t* data, std::int32_t length);
  // A port no other test has used.
  static std::int64_t newPort();

  // Waits until `port` has at least one reply, at most `timeout`.
  bool waitFor(std::int64_t port, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  bool waitForAll(const std::vector<std::int64_t>& ports, std::chrono::milliseconds timeout = std::chrono::seconds(20));
  std::vector<PostedReply> repliesTo(std::int64_t port) const;
  // Ports in the order their replies arrived, among `ports`.
  std::vector<std::int64_t> arrivalOrder(const std::vector<std::int64_t>& ports) const;
  std::size_t total() const;

 private:
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);

  mutable std::mutex m_mutex;
  std::condition_variable m_arrived;
  std::vector<PostedReply> m_replies;
  std::map<std::int64_t, std::vector<std::size_t>> m_byPort;
};

}  // namespace diz::testing
