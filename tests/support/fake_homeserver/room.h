// One room: its events in stream order, the current state, memberships, typing and receipts.
// Not thread-safe; the server's one mutex guards it.
#pragma once

#include "json.h"
#include "power_levels.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace diz::testing::homeserver {

struct StoredEvent {
  std::uint64_t position = 0;
  std::string eventId;
  std::string type;
  std::string sender;
  std::optional<std::string> stateKey;
  Json content = Json::object();
  std::int64_t originServerTs = 0;
  std::string redacts;
  // The sending device and its transaction id: only that device sees unsigned.transaction_id.
  std::string txnDevice;
  std::string txnId;
  std::ptrdiff_t replacesState = -1;  // index of the state event this one replaced
  std::ptrdiff_t redactedBy = -1;     // index of the redaction that stripped it
};

struct Receipt {
  std::string eventId;
  std::uint64_t eventPosition = 0;
  std::int64_t ts = 0;
  std::uint64_t position = 0;  // when it was set
};

class Room {
 public:
  using StateKey = std::pair<std::string, std::string>;
  // user id, receipt type, thread id ("" for an unthreaded receipt)
  using ReceiptKey = std::tuple<std::string, std::string, std::string>;
  using Clock = std::chrono::steady_clock;

  Room(std::string id, std::string version);

  const std::string& id() const { return m_id; }
  const std::string& version() const { return m_version; }

  const std::vector<StoredEvent>& events() const { return m_events; }
  StoredEvent& eventAt(std::size_t index) { return m_events[index]; }
  // Appends an event whose position, id and time are set; keeps state and memberships current.
  std::size_t append(StoredEvent event);
  // Index of the first event with a position above `position` (events().size() when none).
  std::size_t firstAfter(std::uint64_t position) const;
  std::uint64_t lastPosition() const { return m_events.empty() ? 0 : m_events.back().position; }

  const std::map<StateKey, std::size_t>& currentState() const { return m_state; }
  const StoredEvent* state(const std::string& type, const std::string& stateKey = {}) const;
  std::optional<std::size_t> stateIndex(const std::string& type, const std::string& stateKey) const;
  // The state just before events()[index], as indices of state events in (type, key) order.
  std::vector<std::size_t> stateBefore(std::size_t index) const;
  // The one state event of that key just before events()[index]; none when there was none yet.
  std::optional<std::size_t> stateIndexBefore(const std::string& type, const std::string& stateKey,
                                              std::size_t index) const;

  // "join", "invite", "leave", "ban", "knock" or "" for someone who never had a membership.
  std::string membership(const std::string& userId) const;
  const std::map<std::string, std::string>& members() const { return m_members; }
  std::size_t count(std::string_view membership) const;
  std::string creator() const;
  PowerLevels powerLevels() const;
  std::string joinRule() const;
  // Position of the last event this user sent here, 0 when none.
  std::uint64_t lastSentBy(const std::string& userId) const;

  // Answers whether the set of typing users changed.
  bool setTyping(const std::string& userId, bool typing, Clock::time_point until);
  std::vector<std::string> typingUsers(Clock::time_point now) const;
  std::uint64_t typingPosition() const { return m_typingPosition; }
  void setTypingPosition(std::uint64_t position) { m_typingPosition = position; }

  // A receipt that points at an earlier event than the current one changes nothing.
  bool setReceipt(const ReceiptKey& key, Receipt receipt);
  const std::map<ReceiptKey, Receipt>& receipts() const { return m_receipts; }
  std::uint64_t receiptPosition() const { return m_receiptPosition; }

 private:
  std::string m_id;
  std::string m_version;
  std::vector<StoredEvent> m_events;
  std::map<StateKey, std::size_t> m_state;
  std::map<std::string, std::string> m_members;
  std::map<std::string, std::size_t, std::less<>> m_memberCounts;
  std::unordered_map<std::string, std::uint64_t> m_lastSent;
  std::map<std::string, Clock::time_point> m_typing;
  std::uint64_t m_typingPosition = 0;
  std::map<ReceiptKey, Receipt> m_receipts;
  std::uint64_t m_receiptPosition = 0;
};

}  // namespace diz::testing::homeserver
