/*
 * Builds a room from a createRoom request in two stages. First it reads the request and checks its
 * fields, the invited users and the alias, so a refusal there leaves no room behind. Then it
 * creates the room and writes its state events one by one, where a later event of the same type
 * and key supersedes an earlier one. Invites come last and go through MembershipWriter.
 */
#include "room_factory.h"

#include "event_writer.h"
#include "json_fields.h"
#include "matrix_error.h"
#include "membership_writer.h"
#include "power_levels.h"

#include <vector>

namespace diz::testing::homeserver {

void RoomFactory::write(Room& room, const std::string& sender, const std::string& type, const std::string& stateKey,
                        Json content) {
  EventDraft draft;
  draft.type = type;
  draft.sender = sender;
  // The key is set even when it is empty, which makes each event written here a state event.
  draft.stateKey = stateKey;
  draft.content = std::move(content);
  m_state.rooms.append(room, std::move(draft));
}

std::string RoomFactory::create(const std::string& creator, const Json& request) {
  namespace f = fields;
  const std::string version = f::optionalString(request, "room_version").value_or("10");
  if (version != "10" && version != "11") {
    throw MatrixError(400, "M_UNSUPPORTED_ROOM_VERSION", "Room version " + version + " is not supported");
  }
  const std::string visibility = f::optionalString(request, "visibility").value_or("private");
  // An explicit preset wins over the visibility. Without one, "public" gives public_chat and any
  // other visibility gives private_chat.
  const std::string preset =
      f::optionalString(request, "preset").value_or(visibility == "public" ? "public_chat" : "private_chat");
  if (preset != "public_chat" && preset != "private_chat" && preset != "trusted_private_chat") {
    throw MatrixError::invalidParam("Unknown preset " + preset);
  }
  const Json& creation = f::optionalObject(request, "creation_content");
  const Json& levelsOverride = f::optionalObject(request, "power_level_content_override");
  const auto name = f::optionalString(request, "name");
  const auto topic = f::optionalString(request, "topic");
  const auto aliasName = f::optionalString(request, "room_alias_name");
  const bool isDirect = f::optionalBool(request, "is_direct", false);

  std::vector<std::string> invitees;
  if (request.contains("invite") && !request["invite"].is_null()) {
    if (!request["invite"].is_array()) throw MatrixError::badJson("'invite' must be a list of user ids");
    for (const Json& user : request["invite"]) {
      if (!user.is_string()) throw MatrixError::badJson("'invite' must be a list of user ids");
      // One unknown user refuses the whole request, before any room exists.
      if (m_state.accounts.find(user.get<std::string>()) == nullptr) {
        throw MatrixError::notFound("Unknown user " + user.get<std::string>());
      }
      invitees.push_back(user.get<std::string>());
    }
  }
  Json initialState = Json::array();
  if (request.contains("initial_state") && !request["initial_state"].is_null()) {
    if (!request["initial_state"].is_array()) throw MatrixError::badJson("'initial_state' must be a list");
    for (const Json& entry : request["initial_state"]) {
      if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string() || !entry.contains("content") ||
          !entry["content"].is_object()) {
        throw MatrixError::badJson("Each initial state event needs a type and a content object");
      }
      // These two types are written by the steps below. A member event taken from here would
      // change memberships without going through MembershipWriter.
      if (entry["type"] == "m.room.create" || entry["type"] == "m.room.member") {
        throw MatrixError::invalidParam("Initial state may not hold " + entry["type"].get<std::string>());
      }
      if (entry.contains("state_key") && !entry["state_key"].is_string()) {
        throw MatrixError::badJson("'state_key' must be a string");
      }
      initialState.push_back(entry);
    }
  }
  std::string alias;
  if (aliasName) {
    // The name "lobby" on a server called "example" becomes "#lobby:example".
    alias = "#" + *aliasName + ":" + m_state.serverName;
    if (m_state.rooms.resolveAlias(alias)) throw MatrixError(400, "M_ROOM_IN_USE", "Room alias already taken");
  }

  std::string roomId = m_state.ids.roomId(m_state.serverName);
  Room& room = m_state.rooms.create(roomId, version);

  Json createContent = Json::object();
  // Version 11 dropped this field; Room::creator then answers the sender of the create event.
  if (version != "11") createContent["creator"] = creator;
  for (const auto& [key, value] : creation.items()) createContent[key] = value;
  // Set after the request's creation_content is copied in, so that content cannot change the
  // version the room was made with.
  createContent["room_version"] = version;
  // Has to be read before the content is moved into the event below.
  const bool isSpace = createContent.contains("type") && createContent["type"] == "m.space";
  write(room, creator, "m.room.create", "", std::move(createContent));

  Json join = Json{{"membership", "join"}};
  if (const Account* account = m_state.accounts.find(creator)) {
    // Empty profile fields are left out of the join instead of being written as empty strings.
    if (!account->displayName.empty()) join["displayname"] = account->displayName;
    if (!account->avatarUrl.empty()) join["avatar_url"] = account->avatarUrl;
  }
  write(room, creator, "m.room.member", creator, std::move(join));

  Json levels = PowerLevels::defaultContent(creator);
  // Anyone may join a public room, so inviting takes a moderator there.
  if (preset == "public_chat") levels["invite"] = 50;
  // In a space, ordinary events need level 100 unless the override below says otherwise.
  if (isSpace) levels["events_default"] = 100;
  if (preset == "trusted_private_chat") {
    for (const std::string& user : invitees) levels["users"][user] = 100;
  }
  // The override comes last and replaces whole top-level keys without merging. An override with
  // "users" therefore drops the creator's entry and those of trusted invitees, unless it lists
  // them itself.
  for (const auto& [key, value] : levelsOverride.items()) levels[key] = value;
  write(room, creator, "m.room.power_levels", "", std::move(levels));

  if (!alias.empty()) {
    m_state.rooms.addAlias(alias, roomId);
    write(room, creator, "m.room.canonical_alias", "", Json{{"alias", alias}});
  }
  // The join rule follows the preset, not the visibility: a public visibility with an explicit
  // private_chat still gives "invite".
  write(room, creator, "m.room.join_rules", "", Json{{"join_rule", preset == "public_chat" ? "public" : "invite"}});
  write(room, creator, "m.room.history_visibility", "", Json{{"history_visibility", "shared"}});
  if (preset != "public_chat") write(room, creator, "m.room.guest_access", "", Json{{"guest_access", "can_join"}});

  // Written after the preset's events, so an entry for m.room.join_rules supersedes the rule
  // above. The request's own name and topic follow and win over entries for them here.
  for (const Json& entry : initialState) {
    EventWriter::checkSize(entry["content"]);
    write(room, creator, entry["type"].get<std::string>(), entry.value("state_key", ""), entry["content"]);
  }
  if (name) write(room, creator, "m.room.name", "", Json{{"name", *name}});
  if (topic) write(room, creator, "m.room.topic", "", Json{{"topic", *topic}});

  MembershipWriter members(m_state);
  // By now the creator is joined and the power levels and rules are in place, so each invite meets
  // the finished room.
  for (const std::string& user : invitees) members.invite(creator, roomId, user, std::nullopt, isDirect);
  return roomId;
}

}  // namespace diz::testing::homeserver
