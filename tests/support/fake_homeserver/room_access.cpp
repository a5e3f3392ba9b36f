/*
 * Turns a user's membership into the range of events they may read, and derives the state they see
 * from that range.
 */
#include "room_access.h"

#include "matrix_error.h"

namespace diz::testing::homeserver {

std::vector<std::size_t> ReadableRoom::state() const {
  if (!joined) return room.stateBefore(end);
  std::vector<std::size_t> out;
  out.reserve(room.currentState().size());
  for (const auto& [key, index] : room.currentState()) out.push_back(index);
  return out;
}

ReadableRoom RoomAccess::open(const ServerState& state, const std::string& roomId, const std::string& userId) {
  const Room* room = state.rooms.find(roomId);
  const std::string membership = room != nullptr ? room->membership(userId) : std::string();
  if (membership == "join") return ReadableRoom{*room, room->events().size(), true};
  if (membership == "leave" || membership == "ban") {
    const auto index = room->stateIndex("m.room.member", userId);
    // The index is always there, since Room::append records a membership and its state event
    // together. A ban that follows a leave replaces that leave, not a join, and so gives no
    // access.
    const auto& member = room->events()[*index];
    // Only someone who was joined before has a history to read.
    if (member.replacesState >= 0 &&
        room->events()[static_cast<std::size_t>(member.replacesState)].content.value("membership", "") == "join") {
      // The range includes the leave or ban itself: at index 7 the end is 8.
      return ReadableRoom{*room, *index + 1, false};
    }
  }
  throw MatrixError::forbidden("User " + userId + " not in room " + roomId);
}

}  // namespace diz::testing::homeserver
