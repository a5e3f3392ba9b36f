// One event of a sync answer, checked: the fields the engine reads, or why it is skipped. Read
// by ServerEvent (event/server_event.h), as the timelines read theirs.
#pragma once

#include "net/json_fwd.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace diz::native {

struct EventTexts;
struct ServerEvent;

// Matrix caps a whole event at 64 KiB; content beyond that is not from a sound server.
inline constexpr std::size_t kMaxContentBytes = 65536;
// Far beyond anything a client writes; deeper content is treated as an attack.
inline constexpr int kMaxContentDepth = 64;

struct SyncEvent {
  std::string type;
  std::string sender;   // "" when missing
  std::string eventId;  // "" when missing
  std::int64_t ts = 0;  // origin_server_ts, 0 when missing
  bool hasStateKey = false;
  std::string stateKey;
  const Json* content = nullptr;  // always an object
  // A redaction's target: in the content from room version 11 on, at the top level before.
  std::string redacts;
  // m.relates_to of the content ("" without one): an edit is rel_type m.replace.
  std::string relType;
  std::string relatesTo;

  // nullopt when raw is no object, has no usable type or content, or a state key that is no
  // text; *why names the reason.
  static std::optional<SyncEvent> read(const Json& raw, const char** why);
  // The same of an event read already (ev, from ServerEvent::read).
  static std::optional<SyncEvent> of(const ServerEvent& ev, const char** why);

  // The texts the timelines keep of the event, moved out of it: what is left is its content and
  // numbers.
  EventTexts takeTexts();
};

// Room ids from the server are data: they must look like one before they become a key.
bool plausibleRoomId(std::string_view id);
bool plausibleUserId(std::string_view id);
// m.room.message, m.sticker and (not yet decryptable) m.room.encrypted.
bool isMessageType(std::string_view type);
// m.call.invite, m.call.hangup and m.call.reject: what the client's calls follow.
bool isCallSignal(std::string_view type);
// com.diz.role_request: a member asks for the role of the link he came through.
bool isRoleRequest(std::string_view type);
// What the room list shows as a room's last message: a message type that is no state, edit or
// annotation. Only these count as activity of the room.
bool isShownMessage(const SyncEvent& e);

}  // namespace diz::native
