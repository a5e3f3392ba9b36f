/*
 * Registers the routes that create rooms, change memberships and list members. Changes are handed
 * to RoomFactory and MembershipWriter, built for each request around the shared state; the
 * handlers only pick the arguments out of the path, the body and the caller. The two member lists
 * first go through RoomAccess, which throws for callers who may not read the room. The handlers
 * hold the state by reference, so it must outlive the router.
 */
#include "room_endpoints.h"

#include "event_format.h"
#include "json_fields.h"
#include "matrix_error.h"
#include "membership_writer.h"
#include "room_access.h"
#include "room_factory.h"
#include "stream_token.h"

#include <algorithm>

namespace diz::testing::homeserver {
namespace {

std::optional<std::string> reasonOf(Call& call) { return fields::optionalString(call.body(), "reason"); }

// The member events of the room's state, now or at a sync token ("at"), filtered by membership.
Reply members(Call& call, ServerState& state) {
  // Someone who left may still list members, but gets them as they were at that moment.
  const ReadableRoom readable = RoomAccess::open(state, call.param(0), call.caller().userId);
  const auto membership = call.query("membership");
  const auto notMembership = call.query("not_membership");
  std::vector<std::size_t> current = readable.state();
  if (const auto at = call.query("at")) {
    const std::uint64_t position = StreamToken::require(*at, "at");
    // The token is capped at the end of what the caller may read. For someone whose range ends at
    // 8, a token that leads to index 12 still gives the state before 8.
    current = readable.room.stateBefore(std::min(readable.room.firstAfter(position), readable.end));
  }
  const std::int64_t now = StreamClock::wallMillis();
  Json chunk = Json::array();
  for (const std::size_t index : current) {
    const StoredEvent& event = readable.room.events()[index];
    if (event.type != "m.room.member") continue;
    const std::string value = event.content.value("membership", "");
    // Both filters apply together, so an event has to pass each one that was given; asking for
    // "join" and not "join" gives an empty chunk.
    if (membership && value != *membership) continue;
    if (notMembership && value == *notMembership) continue;
    chunk.push_back(EventFormat::client(readable.room, event, call.caller(), true, now));
  }
  return Reply::json(Json{{"chunk", std::move(chunk)}});
}

Reply joinedMembers(Call& call, ServerState& state) {
  const ReadableRoom readable = RoomAccess::open(state, call.param(0), call.caller().userId);
  // RoomAccess also lets former members in, so this list needs its own check for a current join.
  if (!readable.joined) throw MatrixError::forbidden("User " + call.caller().userId + " not in room");
  Json joined = Json::object();
  for (const auto& [user, membership] : readable.room.members()) {
    if (membership != "join") continue;
    // Never null here: a user enters members() only when Room::append also records their member
    // event as state.
    const StoredEvent* event = readable.room.state("m.room.member", user);
    Json profile = Json::object();
    // The answer spells the key "display_name", while the event's content has "displayname". A
    // field the event lacks is left out rather than sent empty.
    if (event->content.contains("displayname")) profile["display_name"] = event->content["displayname"];
    if (event->content.contains("avatar_url")) profile["avatar_url"] = event->content["avatar_url"];
    joined[user] = std::move(profile);
  }
  return Reply::json(Json{{"joined", std::move(joined)}});
}

}  // namespace

void RoomEndpoints::add(Router& router, ServerState& state) {
  router.add("POST", kApi + "/createRoom", Access::SignedIn, [&state](Call& call) {
    const std::string roomId = RoomFactory(state).create(call.caller().userId, call.body());
    return Reply::json(Json{{"room_id", roomId}});
  });
  // One handler serves both join routes, since the room is the first path parameter in each. On
  // the second route that may be an alias, so the answer carries the id the writer returns, not
  // the text from the path.
  const auto join = [&state](Call& call) {
    const std::string roomId = MembershipWriter(state).join(call.caller().userId, call.param(0), reasonOf(call));
    return Reply::json(Json{{"room_id", roomId}});
  };
  router.add("POST", kApi + "/rooms/{roomId}/join", Access::SignedIn, join);
  router.add("POST", kApi + "/join/{roomIdOrAlias}", Access::SignedIn, join);
  router.add("POST", kApi + "/rooms/{roomId}/leave", Access::SignedIn, [&state](Call& call) {
    MembershipWriter(state).leave(call.caller().userId, call.param(0), reasonOf(call));
    return Reply::json(Json::object());
  });
  router.add("POST", kApi + "/rooms/{roomId}/invite", Access::SignedIn, [&state](Call& call) {
    const std::string target = fields::requiredString(call.body(), "user_id");
    // The last argument is the direct chat flag that RoomFactory fills from "is_direct"; an invite
    // through this route never sets it.
    MembershipWriter(state).invite(call.caller().userId, call.param(0), target, reasonOf(call), false);
    return Reply::json(Json::object());
  });
  // As with invite, ban and unban, the path names the room and the body names the user acted on,
  // while the caller is the one who acts. The reason is optional.
  router.add("POST", kApi + "/rooms/{roomId}/kick", Access::SignedIn, [&state](Call& call) {
    const std::string target = fields::requiredString(call.body(), "user_id");
    MembershipWriter(state).kick(call.caller().userId, call.param(0), target, reasonOf(call));
    return Reply::json(Json::object());
  });
  router.add("POST", kApi + "/rooms/{roomId}/ban", Access::SignedIn, [&state](Call& call) {
    const std::string target = fields::requiredString(call.body(), "user_id");
    MembershipWriter(state).ban(call.caller().userId, call.param(0), target, reasonOf(call));
    return Reply::json(Json::object());
  });
  router.add("POST", kApi + "/rooms/{roomId}/unban", Access::SignedIn, [&state](Call& call) {
    const std::string target = fields::requiredString(call.body(), "user_id");
    MembershipWriter(state).unban(call.caller().userId, call.param(0), target, reasonOf(call));
    return Reply::json(Json::object());
  });
  router.add("POST", kApi + "/rooms/{roomId}/forget", Access::SignedIn, [&state](Call& call) {
    MembershipWriter(state).forget(call.caller().userId, call.param(0));
    return Reply::json(Json::object());
  });
  router.add("GET", kApi + "/rooms/{roomId}/members", Access::SignedIn,
             [&state](Call& call) { return members(call, state); });
  router.add("GET", kApi + "/rooms/{roomId}/joined_members", Access::SignedIn,
             [&state](Call& call) { return joinedMembers(call, state); });
  router.add("GET", kApi + "/joined_rooms", Access::SignedIn, [&state](Call& call) {
    Json joined = Json::array();
    for (const std::string& roomId : state.rooms.roomsOf(call.caller().userId)) {
      const Room* room = state.rooms.find(roomId);
      // Keeps only rooms the caller is joined to now, so a room they were merely invited to or
      // have left is not listed.
      if (room && room->membership(call.caller().userId) == "join") joined.push_back(roomId);
    }
    return Reply::json(Json{{"joined_rooms", std::move(joined)}});
  });
}

}  // namespace diz::testing::homeserver
