// The server's one stream position: every event and every change visible in /sync takes the next
// position, so a since token is just a position. Also the wall clock for timestamps.
#pragma once

#include <chrono>
#include <cstdint>

namespace diz::testing::homeserver {

class StreamClock {
 public:
  std::uint64_t current() const { return m_position; }
  std::uint64_t advance() { return ++m_position; }

  static std::int64_t wallMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }

 private:
  std::uint64_t m_position = 0;
};

}  // namespace diz::testing::homeserver
