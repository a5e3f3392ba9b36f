/*
 * Logs the first five skips of a pass singly and, if more came, the total on destruction: seven
 * skips give five lines and one naming 7.
 */
#include "mirror/mirror_log.h"

#include <cstdio>
#include <string>

namespace diz::native {

namespace {
constexpr std::size_t kSkipLinesShown = 5;
}

SkipLog::~SkipLog() {
  if (m_count > kSkipLinesShown) {
    nativeLog(std::string(m_where) + ": insgesamt " + std::to_string(m_count) + " Einträge übersprungen");
  }
}

void SkipLog::skip(std::string_view what, std::string_view why) {
  if (++m_count <= kSkipLinesShown) {
    nativeLog(std::string(m_where) + ": " + std::string(what) + " übersprungen (" + std::string(why) + ")");
  }
}

}  // namespace diz::native
