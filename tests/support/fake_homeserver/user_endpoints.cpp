/*
 * Registers the handlers through which a signed-in user changes or reads their own data outside
 * the timeline. A handler first checks who is calling and what they sent, then writes to the
 * shared ServerState and takes a new position from its stream clock for what it stored. Receipts
 * and read markers go through one helper, which sends the fully-read marker to account data and
 * the others to the room. Longer handlers are free functions; the short ones are written inline at
 * their route.
 */
#include "user_endpoints.h"

#include "event_writer.h"
#include "json_fields.h"
#include "matrix_error.h"
#include "sync_builder.h"

#include <algorithm>

namespace diz::testing::homeserver {
namespace {

// These two types are refused for global and room account data alike. The fully-read marker is
// written through setReceipt() instead, which checks that the event exists.
void checkWritableType(const std::string& type) {
  if (type == "m.fully_read" || type == "m.push_rules") {
    throw MatrixError(405, "M_BAD_JSON", "Cannot set " + type + " through this API.");
  }
}

// Checks just the shape: a leading '!' and a ':' somewhere. "!a:hs" passes and "a:hs" does not;
// whether the room exists is not asked.
void checkRoomId(const std::string& roomId) {
  if (roomId.empty() || roomId.front() != '!' || roomId.find(':') == std::string::npos) {
    throw MatrixError::invalidParam(roomId + " is not a valid room ID");
  }
}

// Receipts and markers point at an event of the room the caller is joined to.
void setReceipt(ServerState& state, Call& call, Room& room, const std::string& type, const std::string& eventId,
                const std::string& threadId) {
  // The lookup spans all rooms, so the room found is compared by address with the one in the
  // request. An event of another room gives the same answer as an unknown one.
  const auto ref = state.rooms.findEvent(eventId);
  if (!ref || ref->room != &room) throw MatrixError::notFound("Event not found.");
  const std::string& user = call.caller().userId;
  // The fully-read marker is room account data rather than a receipt, so it returns before the
  // receipt types are checked; threadId plays no part in it.
  if (type == "m.fully_read") {
    state.userData.setRoom(user, room.id(), "m.fully_read", Json{{"event_id", eventId}}, state.clock.advance());
    return;
  }
  if (type != "m.read" && type != "m.read.private") throw MatrixError::invalidParam("Unknown receipt type " + type);
  // The receipt is stamped with the position after the current one, but the clock moves only if
  // the room accepts it. A receipt the room turns down therefore uses up no position.
  Receipt receipt{eventId, ref->event().position, StreamClock::wallMillis(), state.clock.current() + 1};
  if (room.setReceipt(Room::ReceiptKey{user, type, threadId}, receipt)) state.clock.advance();
}

// The user must exist and share a room with the caller, checked in that order: an unknown user
// gives "not found", a known one without a shared room gives "forbidden".
Reply presence(Call& call, const ServerState& state) {
  const std::string& userId = call.param(0);
  if (state.accounts.find(userId) == nullptr) throw MatrixError::notFound("Unknown user");
  if (!SyncBuilder::sharesRoom(state, call.caller().userId, userId)) {
    throw MatrixError::forbidden("You are not allowed to see their presence.");
  }
  const Presence* presence = state.presence.find(userId);
  Json out = Json::object();
  // A user who has never set a presence counts as offline, and the answer then has no activity
  // fields.
  out["presence"] = presence != nullptr ? presence->state : "offline";
  if (presence != nullptr) {
    // The store keeps the time of last activity; the answer wants the age in milliseconds, so it
    // is worked out at each request.
    out["last_active_ago"] = StreamClock::wallMillis() - presence->lastActiveMs;
    out["currently_active"] = presence->state == "online";
    if (!presence->statusMsg.empty()) out["status_msg"] = presence->statusMsg;
  }
  return Reply::json(out);
}

// Works in three steps: answer a repeated transaction, check the whole body, then queue. Checking
// everything first means a malformed entry late in the body leaves no messages queued for the
// users before it.
Reply sendToDevice(Call& call, ServerState& state) {
  const std::string& type = call.param(0);
  // A transaction id counts per sending user, device and event type, so two devices may use the
  // same id without hiding each other's messages. The prefix keeps these keys apart from other
  // transactions in the same store.
  const std::string key = "to-device\n" + call.caller().userId + '\n' + call.caller().deviceId + '\n' + type;
  // A repeat is answered with the same empty object as the first request, and nothing is queued
  // twice.
  if (state.rooms.transaction(key + '\n' + call.param(1))) return Reply::json(Json::object());
  const Json& messages = fields::requiredObject(call.body(), "messages");
  for (const auto& [user, devices] : messages.items()) {
    if (!devices.is_object()) throw MatrixError::badJson("Each user's messages must be an object");
    for (const auto& [device, content] : devices.items()) {
      if (!content.is_object()) throw MatrixError::badJson("Message content must be an object");
    }
  }
  for (const auto& [user, devices] : messages.items()) {
    // Messages for users without an account are skipped without an error; the rest of the request
    // still goes out.
    if (state.accounts.find(user) == nullptr) continue;
    const std::vector<std::string> existing = state.accounts.devicesOf(user);
    for (const auto& [device, content] : devices.items()) {
      const Json event = Json{{"sender", call.caller().userId}, {"type", type}, {"content", content}};
      // "*" is every device the user has now; a device id the user does not have gets nothing.
      const bool known = std::find(existing.begin(), existing.end(), device) != existing.end();
      // With devices A and B, "*" gives both, "A" gives just A and "C" gives an empty list. The
      // list of devices was read before queuing, so a device added later does not get this
      // message.
      const std::vector<std::string> targets =
          device == "*" ? existing : (known ? std::vector<std::string>{device} : std::vector<std::string>{});
      for (const std::string& target : targets) {
        // Each target gets its own copy and its own stream position, so queue order follows
        // position order, as dropDelivered() needs.
        state.userData.queueToDevice(user, target, event, state.clock.advance());
      }
    }
  }
  // Remembered only once everything is queued, so a request that failed a check can be sent again
  // under the same transaction id.
  state.rooms.rememberTransaction(key + '\n' + call.param(1), "");
  return Reply::json(Json::object());
}

}  // namespace

// The handlers hold the state by reference, so it must outlive the router they are registered
// with.
void UserEndpoints::add(Router& router, ServerState& state) {
  router.add("PUT", kApi + "/user/{userId}/account_data/{type}", Access::SignedIn, [&state](Call& call) {
    // The user id in the path has to be the caller's own; this runs before anything is checked or
    // stored.
    call.requireSelf(call.param(0), "add account data");
    checkWritableType(call.param(1));
    state.userData.setGlobal(call.param(0), call.param(1), call.body(), state.clock.advance());
    return Reply::json(Json::object());
  });
  router.add("GET", kApi + "/user/{userId}/account_data/{type}", Access::SignedIn, [&state](Call& call) {
    call.requireSelf(call.param(0), "get account data");
    const AccountDataEntry* entry = state.userData.global(call.param(0), call.param(1));
    if (entry == nullptr) throw MatrixError::notFound("Account data not found");
    return Reply::json(entry->content);
  });
  router.add("PUT", kApi + "/user/{userId}/rooms/{roomId}/account_data/{type}", Access::SignedIn, [&state](Call& call) {
    call.requireSelf(call.param(0), "add account data");
    checkRoomId(call.param(1));
    checkWritableType(call.param(2));
    state.userData.setRoom(call.param(0), call.param(1), call.param(2), call.body(), state.clock.advance());
    return Reply::json(Json::object());
  });
  router.add("GET", kApi + "/user/{userId}/rooms/{roomId}/account_data/{type}", Access::SignedIn, [&state](Call& call) {
    call.requireSelf(call.param(0), "get account data");
    checkRoomId(call.param(1));
    const AccountDataEntry* entry = state.userData.room(call.param(0), call.param(1), call.param(2));
    if (entry == nullptr) throw MatrixError::notFound("Room account data not found");
    return Reply::json(entry->content);
  });

  router.add("PUT", kApi + "/sendToDevice/{type}/{txnId}", Access::SignedIn,
             [&state](Call& call) { return sendToDevice(call, state); });

  router.add("GET", kApi + "/presence/{userId}/status", Access::SignedIn,
             [&state](Call& call) { return presence(call, state); });
  router.add("PUT", kApi + "/presence/{userId}/status", Access::SignedIn, [&state](Call& call) {
    call.requireSelf(call.param(0), "set presence state");
    const std::string value = fields::requiredString(call.body(), "presence");
    // Checked before the store and the clock are touched, so an invalid state changes nothing.
    if (!PresenceStore::validState(value)) throw MatrixError::invalidParam("Invalid presence state " + value);
    state.presence.set(call.param(0), value, fields::optionalString(call.body(), "status_msg"),
                       StreamClock::wallMillis(), state.clock.advance());
    return Reply::json(Json::object());
  });

  router.add("PUT", kApi + "/rooms/{roomId}/typing/{userId}", Access::SignedIn, [&state](Call& call) {
    call.requireSelf(call.param(1), "set typing");
    // The caller must be joined to the room; the reference is to the stored room, so changes below
    // apply to it directly.
    Room& room = EventWriter::joinedRoom(state, call.param(0), call.caller().userId);
    // A missing field is refused here, because optionalBool() below would take it as false and
    // stop the typing notice.
    if (!call.body().contains("typing")) throw MatrixError::missingParam("Missing 'typing'");
    const bool typing = fields::optionalBool(call.body(), "typing", false);
    // The timeout is in milliseconds: none given means 30000, 200000 is cut to 120000 and -5
    // becomes 0.
    const std::int64_t timeout =
        std::clamp<std::int64_t>(fields::optionalInt(call.body(), "timeout").value_or(30000), 0, 120000);
    const auto until = Room::Clock::now() + std::chrono::milliseconds(timeout);
    // The typing position moves only when setTyping() reports a change, so the stream does not
    // advance for a call that changed nothing.
    if (room.setTyping(call.caller().userId, typing, until)) room.setTypingPosition(state.clock.advance());
    return Reply::json(Json::object());
  });
  router.add("POST", kApi + "/rooms/{roomId}/receipt/{receiptType}/{eventId}", Access::SignedIn, [&state](Call& call) {
    Room& room = EventWriter::joinedRoom(state, call.param(0), call.caller().userId);
    // Without a thread id the receipt is stored under the empty thread, one of the two that
    // UnreadCounter reads.
    const std::string thread = fields::optionalString(call.body(), "thread_id").value_or("");
    setReceipt(state, call, room, call.param(1), call.param(2), thread);
    return Reply::json(Json::object());
  });
  router.add("POST", kApi + "/rooms/{roomId}/read_markers", Access::SignedIn, [&state](Call& call) {
    Room& room = EventWriter::joinedRoom(state, call.param(0), call.caller().userId);
    // The body may hold any of the three markers; those it lacks are skipped. Markers here carry
    // no thread, hence the empty one.
    for (const char* type : {"m.fully_read", "m.read", "m.read.private"}) {
      if (const auto eventId = fields::optionalString(call.body(), type)) {
        setReceipt(state, call, room, type, *eventId, "");
      }
    }
    return Reply::json(Json::object());
  });
}

}  // namespace diz::testing::homeserver
