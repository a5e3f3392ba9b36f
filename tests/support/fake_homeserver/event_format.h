// How stored events leave the server: the client form (with unsigned age, transaction id for
// the sending device, prev_content, redacted_because), the stripped form of invite state, and
// what a redaction leaves of an event's content. The client form is written straight as JSON
// text, so a big answer dumps each content once and builds no tree of copies.
#pragma once

#include "json.h"
#include "room.h"
#include "user_device.h"

#include <cstdint>
#include <string>

namespace diz::testing::homeserver {

class EventFormat {
 public:
  static void appendClient(std::string& out, const Room& room, const StoredEvent& event, const UserDevice& viewer,
                           bool withRoomId, std::int64_t nowMs);
  static Json client(const Room& room, const StoredEvent& event, const UserDevice& viewer, bool withRoomId,
                     std::int64_t nowMs);
  static Json stripped(const StoredEvent& event);
  // The content that survives a redaction under the room version's rules.
  static Json redactedContent(const std::string& type, const std::string& roomVersion, const Json& content);
  // Appends a JSON string literal.
  static void appendQuoted(std::string& out, const std::string& text);
};

}  // namespace diz::testing::homeserver
