// The unread notification and highlight counts of a room for one user: events from others
// after the user's read receipt, own last message or join, weighed by the user's push rules.
// Remembers how far it counted, so a sync over many rooms only looks at new events.
#pragma once

#include "push_evaluator.h"
#include "room.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>

namespace diz::testing::homeserver {

struct UnreadCounts {
  std::int64_t notifications = 0;
  std::int64_t highlights = 0;
};

class UnreadCounter {
 public:
  UnreadCounts count(const Room& room, const std::string& userId, const std::string& displayName,
                     const PushEvaluator& rules, std::uint64_t rulesPosition);

 private:
  struct Entry {
    bool valid = false;
    std::uint64_t from = 0;
    std::uint64_t rulesPosition = 0;
    std::string displayName;
    std::size_t scanned = 0;
    UnreadCounts counts;
  };

  static std::uint64_t readPosition(const Room& room, const std::string& userId);

  std::map<std::pair<std::string, std::string>, Entry> m_entries;
};

}  // namespace diz::testing::homeserver
