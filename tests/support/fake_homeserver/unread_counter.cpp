/*
 * Counting is incremental. Each room and user pair keeps a cached entry with the start position,
 * the index of the next event to look at and the running totals. A call works out the read
 * position, resets the entry if its inputs changed, then weighs just the events past the index.
 */
#include "unread_counter.h"

#include <algorithm>

namespace diz::testing::homeserver {

// The furthest of the user's own last event and up to four receipts: public or private, each
// unthreaded or in "main". Receipts in other threads do not count.
std::uint64_t UnreadCounter::readPosition(const Room& room, const std::string& userId) {
  std::uint64_t from = room.lastSentBy(userId);
  for (const char* type : {"m.read", "m.read.private"}) {
    for (const char* thread : {"", "main"}) {
      const auto it = room.receipts().find(Room::ReceiptKey{userId, type, thread});
      if (it != room.receipts().end()) from = std::max(from, it->second.eventPosition);
    }
  }
  return from;
}

UnreadCounts UnreadCounter::count(const Room& room, const std::string& userId, const std::string& displayName,
                                  const PushEvaluator& rules, std::uint64_t rulesPosition) {
  const std::uint64_t from = readPosition(room, userId);
  Entry& entry = m_entries[{room.id(), userId}];
  // Totals hold only for the inputs they were made with, so any change recounts from the first
  // event after the read position.
  if (!entry.valid || entry.from != from || entry.rulesPosition != rulesPosition || entry.displayName != displayName) {
    entry = Entry{true, from, rulesPosition, displayName, room.firstAfter(from), {}};
  }
  const auto& events = room.events();
  for (; entry.scanned < events.size(); ++entry.scanned) {
    const StoredEvent& event = events[entry.scanned];
    if (event.sender == userId) continue;
    const PushOutcome outcome = rules.evaluate(room, event, displayName);
    if (outcome.notify) ++entry.counts.notifications;
    if (outcome.highlight) ++entry.counts.highlights;
  }
  return entry.counts;
}

}  // namespace diz::testing::homeserver
