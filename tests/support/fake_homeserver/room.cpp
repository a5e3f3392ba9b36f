/*
 * Keeps a room as a growing list of events, with indexes derived from it: the newest event of each
 * state key, the membership of each user, the number of users per membership and the last position
 * each user sent at. One append updates them all, so lookups of current state need no scan. Past
 * state is not stored separately; it is found by following replacesState links back from the
 * current event. Typing and receipts live beside the list and never touch it.
 */
#include "room.h"

#include <algorithm>

namespace diz::testing::homeserver {

Room::Room(std::string id, std::string version) : m_id(std::move(id)), m_version(std::move(version)) {}

// Positions must not decrease from one append to the next, because firstAfter does a binary search
// on them.
std::size_t Room::append(StoredEvent event) {
  const std::size_t index = m_events.size();
  m_lastSent[event.sender] = event.position;
  if (event.stateKey) {
    StateKey key{event.type, *event.stateKey};
    const auto it = m_state.find(key);
    // Links the new event to the one it supersedes. With a topic set at index 4 and again at 9,
    // event 9 gets replacesState 4 and the map then holds 9.
    if (it != m_state.end()) event.replacesState = static_cast<std::ptrdiff_t>(it->second);
    m_state[std::move(key)] = index;
    if (event.type == "m.room.member") {
      const auto membership = event.content.find("membership");
      // A missing membership, or one that is not a string, counts as "leave".
      const std::string value =
          membership != event.content.end() && membership->is_string() ? membership->get<std::string>() : "leave";
      auto& current = m_members[*event.stateKey];
      // An empty value means the entry was just made and was never counted. A joined user who
      // sends a new join is taken off and added again, so the count stays the same.
      if (!current.empty()) --m_memberCounts[current];
      current = value;
      ++m_memberCounts[value];
      if (value != "join") m_typing.erase(*event.stateKey);
    }
  }
  m_events.push_back(std::move(event));
  return index;
}

std::size_t Room::firstAfter(std::uint64_t position) const {
  // For positions 3, 5 and 8, asking for 5 gives index 2, and asking for 8 gives 3, the size of
  // the list.
  const auto it = std::upper_bound(m_events.begin(), m_events.end(), position,
                                   [](std::uint64_t p, const StoredEvent& e) { return p < e.position; });
  return static_cast<std::size_t>(it - m_events.begin());
}

const StoredEvent* Room::state(const std::string& type, const std::string& stateKey) const {
  const auto it = m_state.find(StateKey{type, stateKey});
  // The pointer leads into the event vector, so do not keep it across an append, which may move
  // the events.
  return it == m_state.end() ? nullptr : &m_events[it->second];
}

std::optional<std::size_t> Room::stateIndex(const std::string& type, const std::string& stateKey) const {
  const auto it = m_state.find(StateKey{type, stateKey});
  if (it == m_state.end()) return std::nullopt;
  return it->second;
}

std::vector<std::size_t> Room::stateBefore(std::size_t index) const {
  std::vector<std::size_t> out;
  out.reserve(m_state.size());
  for (const auto& [key, current] : m_state) {
    // Goes back until the event lies before the index. For a key set at 4 and 9, index 9 yields 4
    // and index 10 yields 9, while index 4 ends at -1 and leaves the key out.
    std::ptrdiff_t at = static_cast<std::ptrdiff_t>(current);
    while (at >= 0 && static_cast<std::size_t>(at) >= index) at = m_events[static_cast<std::size_t>(at)].replacesState;
    if (at >= 0) out.push_back(static_cast<std::size_t>(at));
  }
  return out;
}

std::optional<std::size_t> Room::stateIndexBefore(const std::string& type, const std::string& stateKey,
                                                  std::size_t index) const {
  const auto it = m_state.find(StateKey{type, stateKey});
  if (it == m_state.end()) return std::nullopt;
  std::ptrdiff_t at = static_cast<std::ptrdiff_t>(it->second);
  while (at >= 0 && static_cast<std::size_t>(at) >= index) at = m_events[static_cast<std::size_t>(at)].replacesState;
  if (at < 0) return std::nullopt;
  return static_cast<std::size_t>(at);
}

std::string Room::membership(const std::string& userId) const {
  const auto it = m_members.find(userId);
  return it == m_members.end() ? std::string() : it->second;
}

std::size_t Room::count(std::string_view membership) const {
  const auto it = m_memberCounts.find(membership);
  return it == m_memberCounts.end() ? 0 : it->second;
}

std::string Room::creator() const {
  const StoredEvent* create = state("m.room.create");
  if (create == nullptr) return {};
  const auto it = create->content.find("creator");
  // Create events without a creator field, as RoomFactory writes them for version 11, fall back to
  // the sender.
  return it != create->content.end() && it->is_string() ? it->get<std::string>() : create->sender;
}

PowerLevels Room::powerLevels() const {
  const StoredEvent* levels = state("m.room.power_levels");
  return PowerLevels(levels != nullptr ? &levels->content : nullptr, creator());
}

std::string Room::joinRule() const {
  const StoredEvent* rules = state("m.room.join_rules");
  if (rules == nullptr) return "invite";
  const auto it = rules->content.find("join_rule");
  return it != rules->content.end() && it->is_string() ? it->get<std::string>() : "invite";
}

std::uint64_t Room::lastSentBy(const std::string& userId) const {
  const auto it = m_lastSent.find(userId);
  return it == m_lastSent.end() ? 0 : it->second;
}

bool Room::setTyping(const std::string& userId, bool typing, Clock::time_point until) {
  const auto now = Clock::now();
  const auto it = m_typing.find(userId);
  // A lapsed entry counts as not typing, so starting again after it expired reports a change,
  // while renewing a live one does not.
  const bool wasTyping = it != m_typing.end() && it->second > now;
  if (typing) {
    m_typing[userId] = until;
  } else if (it != m_typing.end()) {
    m_typing.erase(it);
  }
  return wasTyping != typing;
}

std::vector<std::string> Room::typingUsers(Clock::time_point now) const {
  std::vector<std::string> out;
  for (const auto& [user, until] : m_typing) {
    // Lapsed entries are skipped here but stay in the map until setTyping overwrites or erases
    // them, or the user stops being joined.
    if (until > now) out.push_back(user);
  }
  return out;
}

bool Room::setReceipt(const ReceiptKey& key, Receipt receipt) {
  const auto it = m_receipts.find(key);
  // An equal position is refused too, so repeating a receipt neither updates its time nor moves
  // the room's receipt position.
  if (it != m_receipts.end() && it->second.eventPosition >= receipt.eventPosition) return false;
  m_receiptPosition = std::max(m_receiptPosition, receipt.position);
  m_receipts[key] = std::move(receipt);
  return true;
}

}  // namespace diz::testing::homeserver
