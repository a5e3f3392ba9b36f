/*
 * Turns membership requests into m.room.member events. The public methods find the room, make the
 * checks peculiar to their operation and pass the wanted membership to write, which runs the
 * authorization rules, adds the target's profile and appends the event. Only forget appends
 * nothing and changes the room store directly. Nothing here locks the state's mutex; member
 * seeding, for one, calls in with it held.
 */
#include "membership_writer.h"

#include "event_auth.h"
#include "matrix_error.h"

namespace diz::testing::homeserver {
namespace {

Json withReason(const std::optional<std::string>& reason) {
  Json content = Json::object();
  if (reason) content["reason"] = *reason;
  return content;
}

}  // namespace

// An unknown room is answered as if the user were not in it. For a room that exists, the user's
// membership is not checked here.
Room& MembershipWriter::existingRoom(const std::string& roomId, const std::string& userId) {
  Room* room = m_state.rooms.find(roomId);
  if (room == nullptr) throw MatrixError::forbidden("User " + userId + " not in room " + roomId);
  return *room;
}

std::string MembershipWriter::write(Room& room, const std::string& sender, const std::string& target,
                                    const std::string& membership, Json content) {
  // Runs before anything is appended, and its result is not used, so a refusal has to arrive as an
  // exception. The callback tells whether the target is joined to some other room; an unknown room
  // counts as no.
  EventAuth::checkMembership(room, sender, target, membership, [this, &target](const std::string& roomId) {
    const Room* other = m_state.rooms.find(roomId);
    return other != nullptr && other->membership(target) == "join";
  });
  content["membership"] = membership;
  // Leave and ban events carry no profile from the account. A name or avatar already in the
  // content wins over the account's, which lets setMembership keep a room-specific name.
  if (membership == "join" || membership == "invite") {
    // The member's own profile, as a real server adds it.
    if (const Account* account = m_state.accounts.find(target)) {
      if (!account->displayName.empty() && !content.contains("displayname")) {
        content["displayname"] = account->displayName;
      }
      if (!account->avatarUrl.empty() && !content.contains("avatar_url")) content["avatar_url"] = account->avatarUrl;
    }
  }
  // The membership first, as clients read it.
  Json ordered = Json{{"membership", membership}};
  // The content's own membership was set to the same value above, so this loop cannot change it.
  for (const auto& [key, value] : content.items()) ordered[key] = value;
  EventDraft draft;
  draft.type = "m.room.member";
  draft.sender = sender;
  // The state key is the person affected, not the one acting: for a kick, ban or invite the sender
  // differs from it.
  draft.stateKey = target;
  draft.content = std::move(ordered);
  return m_state.rooms.append(room, std::move(draft)).event().eventId;
}

std::string MembershipWriter::join(const std::string& userId, const std::string& roomIdOrAlias,
                                   const std::optional<std::string>& reason) {
  std::string roomId = roomIdOrAlias;
  // "#..." is looked up as an alias and "!..." is taken as a room id; anything else, the empty
  // string included, is an invalid parameter.
  if (!roomIdOrAlias.empty() && roomIdOrAlias.front() == '#') {
    const auto resolved = m_state.rooms.resolveAlias(roomIdOrAlias);
    if (!resolved) throw MatrixError::notFound("Room alias " + roomIdOrAlias + " not found");
    roomId = *resolved;
  } else if (roomIdOrAlias.empty() || roomIdOrAlias.front() != '!') {
    throw MatrixError::invalidParam(roomIdOrAlias + " is not a room id or alias");
  }
  Room* room = m_state.rooms.find(roomId);
  if (room == nullptr) throw MatrixError::notFound("No known servers for room " + roomId);
  // Joining twice appends no second event. For the same reason profileChanged has to call write
  // directly: going through here, it would do nothing.
  if (room->membership(userId) == "join") return roomId;
  write(*room, userId, userId, "join", withReason(reason));
  return roomId;
}

void MembershipWriter::leave(const std::string& userId, const std::string& roomId,
                             const std::optional<std::string>& reason) {
  Room* room = m_state.rooms.find(roomId);
  if (room == nullptr) throw MatrixError::notFound("Unknown room " + roomId);
  write(*room, userId, userId, "leave", withReason(reason));
}

void MembershipWriter::invite(const std::string& sender, const std::string& roomId, const std::string& target,
                              const std::optional<std::string>& reason, bool isDirect) {
  Room& room = existingRoom(roomId, sender);
  // Comes before the account lookup, so a sender outside the room is refused before the target's
  // existence matters.
  EventAuth::requireJoined(room, sender);
  if (m_state.accounts.find(target) == nullptr) throw MatrixError::notFound("Unknown user " + target);
  Json content = withReason(reason);
  if (isDirect) content["is_direct"] = true;
  write(room, sender, target, "invite", std::move(content));
}

void MembershipWriter::kick(const std::string& sender, const std::string& roomId, const std::string& target,
                            const std::optional<std::string>& reason) {
  Room& room = existingRoom(roomId, sender);
  // Kick and unban both write "leave". Without this check, kicking a banned user would lift the
  // ban.
  if (room.membership(target) == "ban") throw MatrixError::forbidden(target + " is banned, not a member");
  write(room, sender, target, "leave", withReason(reason));
}

void MembershipWriter::ban(const std::string& sender, const std::string& roomId, const std::string& target,
                           const std::optional<std::string>& reason) {
  Room& room = existingRoom(roomId, sender);
  write(room, sender, target, "ban", withReason(reason));
}

void MembershipWriter::unban(const std::string& sender, const std::string& roomId, const std::string& target,
                             const std::optional<std::string>& reason) {
  Room& room = existingRoom(roomId, sender);
  // The counterpart of the check in kick: without it, unbanning a joined member would remove them
  // from the room.
  if (room.membership(target) != "ban") throw MatrixError::forbidden(target + " is not banned");
  write(room, sender, target, "leave", withReason(reason));
}

void MembershipWriter::forget(const std::string& userId, const std::string& roomId) {
  const Room* room = m_state.rooms.find(roomId);
  const std::string membership = room != nullptr ? room->membership(userId) : std::string();
  // Covers both an unknown room and a room in which the user has no membership.
  if (membership.empty()) throw MatrixError::notFound("Room " + roomId + " not known to this user");
  if (membership == "join" || membership == "invite") {
    throw MatrixError(400, "M_UNKNOWN", "User " + userId + " is in room " + roomId);
  }
  m_state.rooms.forget(userId, roomId);
}

std::string MembershipWriter::setMembership(const std::string& sender, const std::string& roomId,
                                            const std::string& target, const Json& content) {
  Room& room = existingRoom(roomId, sender);
  const auto it = content.find("membership");
  if (it == content.end() || !it->is_string()) throw MatrixError::badJson("'membership' must be a string");
  const std::string membership = it->get<std::string>();
  Json rest = Json::object();
  for (const auto& [key, value] : content.items()) {
    // A member may set a room-specific name for themselves, never for others.
    const bool profile = key == "displayname" || key == "avatar_url";
    // For another user the name and avatar are dropped, and on an invite write then fills in the
    // target's own. Other keys, such as "reason", pass through unchanged.
    if (key != "membership" && (!profile || sender == target)) rest[key] = value;
  }
  if (membership == "invite" && m_state.accounts.find(target) == nullptr) {
    throw MatrixError::notFound("Unknown user " + target);
  }
  return write(room, sender, target, membership, std::move(rest));
}

void MembershipWriter::profileChanged(const std::string& userId) {
  // A local copy, so the events appended in the loop cannot disturb the iteration.
  const std::set<std::string> rooms = m_state.rooms.roomsOf(userId);
  for (const std::string& roomId : rooms) {
    Room* room = m_state.rooms.find(roomId);
    if (room == nullptr || room->membership(userId) != "join") continue;
    // The empty content makes write take name and avatar from the account, so the account must be
    // updated before this method is called.
    write(*room, userId, userId, "join", Json::object());
  }
}

}  // namespace diz::testing::homeserver
