/*
 * Answers the read-only queries about a room's past: pages of messages, one event, its
 * surroundings and its relations. Each handler opens the room for the caller and receives
 * readable.end, an exclusive index; no event at or beyond it is picked. Indexes into room.events()
 * drive the loops, while the tokens given to clients carry stream positions, so the two must not
 * be mixed. A token resumes after its position going forwards and at or before it going backwards,
 * which is why backward pages end in "position - 1".
 */
#include "history_endpoints.h"

#include "event_format.h"
#include "json_fields.h"
#include "matrix_error.h"
#include "room_access.h"
#include "stream_token.h"

#include <algorithm>
#include <optional>

namespace diz::testing::homeserver {
namespace {

// Tokens are positions: backwards from P covers events at or before P, forwards from P those after.
bool backwards(const Call& call, bool required) {
  const auto dir = call.query("dir");
  if (!dir) {
    if (required) throw MatrixError::missingParam("Missing 'dir'");
    // Only relations may leave out dir, and it then reads newest first.
    return true;
  }
  if (*dir != "b" && *dir != "f") throw MatrixError::invalidParam("'dir' must be 'b' or 'f'");
  return *dir == "b";
}

std::size_t limitOf(const Call& call, std::int64_t fallback) {
  const std::int64_t limit = fields::parseInt(call.query("limit"), "limit").value_or(fallback);
  // Must come before the cast, which would turn -1 into a huge unsigned number. Zero is allowed
  // and gives an empty page; 5000 is cut to 1000.
  if (limit < 0) throw MatrixError::invalidParam("'limit' must not be negative");
  return static_cast<std::size_t>(std::min<std::int64_t>(limit, 1000));
}

std::optional<std::uint64_t> tokenOf(const Call& call, const char* name) {
  const auto text = call.query(name);
  if (!text) return std::nullopt;
  return StreamToken::require(*text, name);
}

Reply messages(Call& call, const ServerState& state) {
  const ReadableRoom readable = RoomAccess::open(state, call.param(0), call.caller().userId);
  const Room& room = readable.room;
  const bool back = backwards(call, true);
  const std::size_t limit = limitOf(call, 10);
  const auto from = tokenOf(call, "from");
  const auto to = tokenOf(call, "to");
  const std::int64_t now = StreamClock::wallMillis();

  Json chunk = Json::array();
  std::optional<std::uint64_t> end;
  if (back) {
    // at is exclusive: the first event looked at is at - 1. The outer min keeps a token from
    // beyond the readable part from opening later events.
    std::size_t at = std::min(from ? room.firstAfter(*from) : readable.end, readable.end);
    const std::size_t startAt = at;
    while (at > 0 && chunk.size() < limit) {
      const StoredEvent& event = room.events()[at - 1];
      if (to && event.position <= *to) break;
      // Timeline events of ignored senders are left out without using up the limit, but at still
      // moves past them. State events stay, whoever sent them.
      if (event.stateKey || !state.userData.ignores(call.caller().userId, event.sender)) {
        chunk.push_back(EventFormat::client(room, event, call.caller(), true, now));
      }
      --at;
    }
    const bool more = at > 0 && !(to && room.events()[at - 1].position <= *to);
    // Example with positions 3, 5, 8, 9 and limit 2: the page holds 9 and 8, at is 2 and the token
    // is 7, so the next page starts with 5. If nothing was walked, as with limit 0, at may equal
    // the list's size and must not be used as an index.
    if (more && at != startAt) end = room.events()[at].position - 1;
  } else {
    std::size_t at = from ? room.firstAfter(*from) : 0;
    const std::size_t startAt = at;
    while (at < readable.end && chunk.size() < limit) {
      const StoredEvent& event = room.events()[at];
      if (to && event.position > *to) break;
      if (event.stateKey || !state.userData.ignores(call.caller().userId, event.sender)) {
        chunk.push_back(EventFormat::client(room, event, call.caller(), true, now));
      }
      ++at;
    }
    const bool more = at < readable.end && !(to && room.events()[at].position > *to);
    // The same positions read forwards with limit 2 give 3 and 5 and the token 5; the next page
    // starts with 8.
    if (more && at != startAt) end = room.events()[at - 1].position;
  }
  // Repeats the caller's from. Without one it is the newest readable position going backwards, or
  // 0 going forwards or when nothing is readable.
  const std::uint64_t start =
      from.value_or(back ? (readable.end > 0 ? room.events()[readable.end - 1].position : 0) : 0);
  Json out = Json::object();
  out["start"] = StreamToken::encode(start);
  if (end) out["end"] = StreamToken::encode(*end);
  out["chunk"] = std::move(chunk);
  return Reply::json(out);
}

const StoredEvent& visibleEvent(const ServerState& state, const ReadableRoom& readable, const std::string& eventId,
                                std::size_t* index) {
  const auto ref = state.rooms.findEvent(eventId);
  // An unknown id, an event of another room and one past the readable end all get the same answer,
  // so the caller cannot tell them apart.
  if (!ref || ref->room != &readable.room || ref->index >= readable.end)
    throw MatrixError::notFound("Event not found.");
  if (index != nullptr) *index = ref->index;
  return readable.room.events()[ref->index];
}

Reply context(Call& call, const ServerState& state) {
  const ReadableRoom readable = RoomAccess::open(state, call.param(0), call.caller().userId);
  const Room& room = readable.room;
  std::size_t index = 0;
  const StoredEvent& event = visibleEvent(state, readable, call.param(1), &index);
  const std::size_t limit = limitOf(call, 10);
  // An odd limit gives the extra event to the later side: 5 means 2 before and 3 after. Places
  // left unused at one edge of the history are not passed to the other side.
  const std::size_t beforeCount = std::min(limit / 2, index);
  // Cannot go below zero, because visibleEvent has made sure that index is less than readable.end.
  const std::size_t afterCount = std::min(limit - limit / 2, readable.end - index - 1);
  const std::int64_t now = StreamClock::wallMillis();
  Json before = Json::array();
  for (std::size_t i = 0; i < beforeCount; ++i) {
    // Runs away from the event, so events_before is newest first while events_after is oldest
    // first.
    before.push_back(EventFormat::client(room, room.events()[index - 1 - i], call.caller(), true, now));
  }
  Json after = Json::array();
  for (std::size_t i = 0; i < afterCount; ++i) {
    after.push_back(EventFormat::client(room, room.events()[index + 1 + i], call.caller(), true, now));
  }
  const std::size_t last = index + afterCount;
  Json stateEvents = Json::array();
  // last + 1 lets the last event returned count as well if it is a state event.
  for (const std::size_t s : room.stateBefore(last + 1)) {
    stateEvents.push_back(EventFormat::client(room, room.events()[s], call.caller(), true, now));
  }
  Json out = Json::object();
  // Lies just before the earliest event returned, so messages going backwards from it continues
  // without a repeat; end does the same for going forwards.
  out["start"] = StreamToken::encode(room.events()[index - beforeCount].position - 1);
  out["end"] = StreamToken::encode(room.events()[last].position);
  out["events_before"] = std::move(before);
  out["event"] = EventFormat::client(room, event, call.caller(), true, now);
  out["events_after"] = std::move(after);
  out["state"] = std::move(stateEvents);
  return Reply::json(out);
}

Reply relations(Call& call, const ServerState& state, const std::optional<std::string>& relType,
                const std::optional<std::string>& eventType) {
  const ReadableRoom readable = RoomAccess::open(state, call.param(0), call.caller().userId);
  const Room& room = readable.room;
  const std::string& parentId = call.param(1);
  // Called only for its 404 when the parent is unknown or not visible; the result is not needed.
  visibleEvent(state, readable, parentId, nullptr);
  const bool back = backwards(call, false);
  const std::size_t limit = limitOf(call, 50);
  const auto from = tokenOf(call, "from");
  const auto to = tokenOf(call, "to");

  // Related events that still relate (a redaction strips m.relates_to) and are visible.
  std::vector<const StoredEvent*> related;
  for (const std::string& id : state.rooms.relationsOf(parentId)) {
    const auto ref = state.rooms.findEvent(id);
    if (!ref || ref->room != &room || ref->index >= readable.end) continue;
    const StoredEvent& event = room.events()[ref->index];
    const auto relation = event.content.find("m.relates_to");
    if (relation == event.content.end() || !relation->is_object()) continue;
    if (relation->value("event_id", "") != parentId) continue;
    if (relType && relation->value("rel_type", "") != *relType) continue;
    if (eventType && event.type != *eventType) continue;
    related.push_back(&event);
  }
  // Relies on relationsOf listing the oldest first. The break at to below needs sorted positions
  // as well.
  if (back) std::reverse(related.begin(), related.end());

  const std::int64_t now = StreamClock::wallMillis();
  Json chunk = Json::array();
  const StoredEvent* last = nullptr;
  bool more = false;
  for (const StoredEvent* event : related) {
    if (from && (back ? event->position > *from : event->position <= *from)) continue;
    if (to && (back ? event->position <= *to : event->position > *to)) break;
    // Tested before adding, so more is set only when another match really exists: exactly limit
    // matches give no next_batch.
    if (chunk.size() == limit) {
      more = true;
      break;
    }
    chunk.push_back(EventFormat::client(room, *event, call.caller(), true, now));
    last = event;
  }
  Json out = Json::object();
  out["chunk"] = std::move(chunk);
  // For relations at 4, 7 and 9 read backwards with limit 2, the page is 9 and 7 and the token 6,
  // so the next call returns 4. With limit 0 last stays null and no token is sent.
  if (more && last != nullptr) out["next_batch"] = StreamToken::encode(back ? last->position - 1 : last->position);
  return Reply::json(out);
}

}  // namespace

// The handlers keep a reference to state, so it must outlive the router; FakeHomeserver declares
// its state before the router and so destroys it later.
void HistoryEndpoints::add(Router& router, ServerState& state) {
  router.add("GET", kApi + "/rooms/{roomId}/messages", Access::SignedIn,
             [&state](Call& call) { return messages(call, state); });
  router.add("GET", kApi + "/rooms/{roomId}/event/{eventId}", Access::SignedIn, [&state](Call& call) {
    const ReadableRoom readable = RoomAccess::open(state, call.param(0), call.caller().userId);
    const StoredEvent& event = visibleEvent(state, readable, call.param(1), nullptr);
    return Reply::json(EventFormat::client(readable.room, event, call.caller(), true, StreamClock::wallMillis()));
  });
  router.add("GET", kApi + "/rooms/{roomId}/context/{eventId}", Access::SignedIn,
             [&state](Call& call) { return context(call, state); });
  const std::string relationsPath = "/_matrix/client/v1/rooms/{roomId}/relations/{eventId}";
  router.add("GET", relationsPath, Access::SignedIn,
             [&state](Call& call) { return relations(call, state, std::nullopt, std::nullopt); });
  router.add("GET", relationsPath + "/{relType}", Access::SignedIn,
             [&state](Call& call) { return relations(call, state, call.param(2), std::nullopt); });
  // Parameters are numbered in path order: 0 the room, 1 the event, 2 the relation type, 3 the
  // event type.
  router.add("GET", relationsPath + "/{relType}/{eventType}", Access::SignedIn,
             [&state](Call& call) { return relations(call, state, call.param(2), call.param(3)); });
}

}  // namespace diz::testing::homeserver
