// One room event as the server sends it (sync sections, /messages, /event, /state), read once:
// each field as it is there, pointing into the event's JSON, which must outlive the reading.
// Whether an event is good enough is each caller's call: the sync keeps events the timelines
// refuse (no id or time, as in the stripped state of an invite) and refuses nesting they take.
#pragma once

#include "net/json.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace diz::native {

// Matrix caps ids and event types at 255 bytes.
inline constexpr std::size_t kMaxIdBytes = 255;

// What an event points at. A redaction's target is in its content from room version 11 on, at
// the top level before; any other event names its target in m.relates_to, taken only with both
// rel_type and event_id as text. Each is nullptr when missing or no text.
struct EventRelation {
  const std::string* redacts = nullptr;  // a redaction's target
  const std::string* relType = nullptr;
  const std::string* target = nullptr;
  const std::string* key = nullptr;  // an annotation's key

  // type and content of the event; topLevelRedacts is its "redacts" member, if any.
  static EventRelation read(const std::string& type, const Json& content, const Json* topLevelRedacts);
};

struct ServerEvent {
  bool object = false;  // false: the event is no JSON object and none of the rest is set
  // Each nullptr when missing or of another kind.
  const std::string* type = nullptr;
  const std::string* eventId = nullptr;
  const std::string* sender = nullptr;
  const Json* content = nullptr;  // an object
  // origin_server_ts when it is an integer within the signed 64-bit range; an unsigned one
  // beyond it leaves ts empty and sets tsBeyondRange.
  std::optional<std::int64_t> ts;
  bool tsBeyondRange = false;
  bool hasStateKey = false;                    // a state_key of any kind
  const std::string* stateKey = nullptr;       // ... when it is text
  const std::string* transactionId = nullptr;  // unsigned.transaction_id: our own device sent it
  bool redactedBecause = false;                // unsigned.redacted_because is there
  EventRelation relation;                      // empty without a type or content

  static ServerEvent read(const Json& event);
};

// Text of 1 to kMaxIdBytes bytes, as an id or event type must be.
bool isIdText(const std::string* text);

}  // namespace diz::native
