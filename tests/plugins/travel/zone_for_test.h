#pragma once

// The process's zone for one test, the old one back after it.

#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace diz::plugins::travel {

class ZoneForTest {
 public:
  explicit ZoneForTest(const char* zone) {
    if (const char* before = std::getenv("TZ")) m_before = before;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~ZoneForTest() {
    if (m_before) {
      setenv("TZ", m_before->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }
  ZoneForTest(const ZoneForTest&) = delete;
  ZoneForTest& operator=(const ZoneForTest&) = delete;

 private:
  std::optional<std::string> m_before;
};

}  // namespace diz::plugins::travel
