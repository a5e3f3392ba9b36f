/*
 * Works out which users' device lists userId should refetch or drop after a span of the stream.
 * Candidates are gathered into two sets, one from device key changes and one from the membership
 * events of userId's rooms. Each candidate is then tested against the rooms shared now, and that
 * test alone decides what is reported. Nothing is stored, so the same state and span give the same
 * answer.
 */
#include "device_lists.h"

#include "sync_builder.h"

#include <set>

namespace diz::testing::homeserver {
namespace {

bool isJoin(const StoredEvent& event) { return event.content.value("membership", "") == "join"; }

// Looks at the member event in force just before index, so an event is judged against the
// membership it replaced. No earlier member event counts as not joined.
bool wasJoined(const Room& room, const std::string& userId, std::size_t index) {
  const auto before = room.stateIndexBefore("m.room.member", userId, index);
  return before && isJoin(room.events()[*before]);
}

}  // namespace

Json DeviceListChanges::toJson() const { return Json{{"changed", changed}, {"left", left}}; }

DeviceListChanges DeviceListChanges::between(const ServerState& state, const std::string& userId, std::uint64_t from,
                                             std::uint64_t to) {
  std::set<std::string> joined;  // came to share a room, or changed their keys
  std::set<std::string> gone;    // may have stopped sharing any room
  for (const std::string& user : state.deviceKeys.changedBetween(from, to)) joined.insert(user);
  for (const std::string& roomId : state.rooms.roomsOf(userId)) {
    const Room* room = state.rooms.find(roomId);
    if (room == nullptr) continue;
    for (std::size_t i = room->firstAfter(from); i < room->events().size(); ++i) {
      const StoredEvent& event = room->events()[i];
      // Stopping here relies on the room's events being in position order. With to = 20, an event
      // at 21 ends this room's scan.
      if (event.position > to) break;
      if (event.type != "m.room.member" || !event.stateKey) continue;
      const std::string& target = *event.stateKey;
      const bool joins = isJoin(event);
      if (joins && wasJoined(*room, target, i)) continue;    // a profile change
      if (!joins && !wasJoined(*room, target, i)) continue;  // never shared the room
      if (target != userId) {
        (joins ? joined : gone).insert(target);
        continue;
      }
      // The user joined or left: everyone joined there now comes or may go.
      for (const auto& [member, membership] : room->members()) {
        // Member events of others here may lie outside the span, so they have to be picked up
        // through userId's own change.
        if (member != userId && membership == "join") (joins ? joined : gone).insert(member);
      }
    }
  }
  DeviceListChanges out;
  // A user who left and came back is in both sets. The opposite sharesRoom tests put them in
  // changed only, so no one appears in both lists.
  for (const std::string& user : joined) {
    if (SyncBuilder::sharesRoom(state, userId, user)) out.changed.push_back(user);
  }
  for (const std::string& user : gone) {
    if (user != userId && !SyncBuilder::sharesRoom(state, userId, user)) out.left.push_back(user);
  }
  return out;
}

}  // namespace diz::testing::homeserver
