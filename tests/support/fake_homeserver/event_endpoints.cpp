/*
 * Registers the routes that send, read and redact room events and turns each call into work for
 * the writers or a formatted answer. Writes go through EventWriter or MembershipWriter and answer
 * with the new event's id. Reads first open the room for the caller and then serve the state that
 * this view lists. The handlers hold the server state by reference, so it must outlive the router.
 */
#include "event_endpoints.h"

#include "event_format.h"
#include "event_writer.h"
#include "json_fields.h"
#include "matrix_error.h"
#include "membership_writer.h"
#include "room_access.h"

namespace diz::testing::homeserver {
namespace {

// Member events take the membership path, where the state key is the target user and the caller
// the sender. All other types go to the general writer.
Reply putState(Call& call, ServerState& state, const std::string& stateKey) {
  const std::string& roomId = call.param(0);
  const std::string& type = call.param(1);
  std::string eventId;
  if (type == "m.room.member") {
    eventId = MembershipWriter(state).setMembership(call.caller().userId, roomId, stateKey, call.body());
  } else {
    eventId = EventWriter(state).putState(call.caller(), roomId, type, stateKey, call.body());
  }
  return Reply::json(Json{{"event_id", eventId}});
}

Reply getState(Call& call, const ServerState& state, const std::string& stateKey) {
  const ReadableRoom readable = RoomAccess::open(state, call.param(0), call.caller().userId);
  const std::string& type = call.param(1);
  // The view holds indexes into the room's events, so the lookup is a linear search through the
  // state this caller may read.
  for (const std::size_t index : readable.state()) {
    const StoredEvent& event = readable.room.events()[index];
    // An optional compared with a string is equal only when it holds that text. An event without a
    // state key therefore never matches, not even the empty key.
    if (event.type != type || event.stateKey != stateKey) continue;
    // Without a format the bare content is returned; format=event gives the whole client event.
    if (call.query("format").value_or("content") == "event") {
      return Reply::json(EventFormat::client(readable.room, event, call.caller(), true, StreamClock::wallMillis()));
    }
    return Reply::json(event.content);
  }
  throw MatrixError::notFound("Event not found.");
}

}  // namespace

void EventEndpoints::add(Router& router, ServerState& state) {
  router.add("PUT", kApi + "/rooms/{roomId}/send/{type}/{txnId}", Access::SignedIn, [&state](Call& call) {
    const std::string eventId =
        EventWriter(state).send(call.caller(), call.param(0), call.param(1), call.param(2), call.body());
    return Reply::json(Json{{"event_id", eventId}});
  });
  router.add("PUT", kApi + "/rooms/{roomId}/state/{type}/{stateKey}", Access::SignedIn,
             [&state](Call& call) { return putState(call, state, call.param(2)); });
  // A path without a key means the empty state key, as used by types such as m.room.name.
  router.add("PUT", kApi + "/rooms/{roomId}/state/{type}", Access::SignedIn,
             [&state](Call& call) { return putState(call, state, ""); });
  router.add("GET", kApi + "/rooms/{roomId}/state/{type}/{stateKey}", Access::SignedIn,
             [&state](Call& call) { return getState(call, state, call.param(2)); });
  router.add("GET", kApi + "/rooms/{roomId}/state/{type}", Access::SignedIn,
             [&state](Call& call) { return getState(call, state, ""); });
  router.add("GET", kApi + "/rooms/{roomId}/state", Access::SignedIn, [&state](Call& call) {
    const ReadableRoom readable = RoomAccess::open(state, call.param(0), call.caller().userId);
    // Read once, so the ages of all events in the answer refer to the same moment.
    const std::int64_t now = StreamClock::wallMillis();
    Json list = Json::array();
    for (const std::size_t index : readable.state()) {
      list.push_back(EventFormat::client(readable.room, readable.room.events()[index], call.caller(), true, now));
    }
    return Reply::json(list);
  });
  router.add("PUT", kApi + "/rooms/{roomId}/redact/{eventId}/{txnId}", Access::SignedIn, [&state](Call& call) {
    const auto reason = fields::optionalString(call.body(), "reason");
    const std::string eventId =
        EventWriter(state).redact(call.caller(), call.param(0), call.param(1), call.param(2), reason);
    return Reply::json(Json{{"event_id", eventId}});
  });
}

}  // namespace diz::testing::homeserver
