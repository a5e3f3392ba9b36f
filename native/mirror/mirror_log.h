// Log lines for skipped server data.
#pragma once

#include "runtime/native_log.h"

#include <cstddef>
#include <string_view>

namespace diz::native {

// Skipped server data of one pass: the first few get a line of their own, the rest one
// closing count, so a hostile answer cannot flood the log.
class SkipLog {
 public:
  explicit SkipLog(std::string_view where) : m_where(where) {}
  ~SkipLog();
  SkipLog(const SkipLog&) = delete;
  SkipLog& operator=(const SkipLog&) = delete;

  void skip(std::string_view what, std::string_view why);
  std::size_t count() const { return m_count; }

 private:
  std::string_view m_where;
  std::size_t m_count = 0;
};

}  // namespace diz::native
