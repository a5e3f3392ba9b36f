/*
 * Serves profiles to anyone, lets signed-in users change their own, and searches the user
 * directory. A change is stored in the account first and then copied by MembershipWriter into the
 * user's joined rooms. The search walks the accounts, keeps those whose id or name contains the
 * term, and then drops those the searcher may not see. The handlers share the server state by
 * reference.
 */
#include "profile_endpoints.h"

#include "json_fields.h"
#include "matrix_error.h"
#include "membership_writer.h"

#include <algorithm>
#include <cctype>

namespace diz::testing::homeserver {
namespace {

const Account& profileOf(const ServerState& state, const std::string& userId) {
  const Account* account = state.accounts.find(userId);
  if (account == nullptr) throw MatrixError::notFound("Profile was not found.");
  return *account;
}

std::string lowered(std::string text) {
  // Takes unsigned char because tolower is undefined for negative values. It works byte by byte,
  // so in the default C locale "Ä" and "ä" stay different.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

Reply setField(Call& call, ServerState& state, const char* key) {
  if (call.caller().userId != call.param(0)) throw MatrixError::forbidden("You may only change your own profile.");
  Account* account = state.accounts.find(call.param(0));
  // A missing field counts as empty and so clears the name or avatar.
  const std::string value = fields::optionalString(call.body(), key).value_or("");
  std::string& field = std::string(key) == "displayname" ? account->displayName : account->avatarUrl;
  // An unchanged value appends no member events.
  if (field != value) {
    // Must come before profileChanged, which reads the new value from the account.
    field = value;
    MembershipWriter(state).profileChanged(account->userId);
  }
  return Reply::json(Json::object());
}

// Whether the room counts as public for the user directory: anyone may join it or read it.
bool openToAll(const Room& room) {
  if (room.joinRule() == "public") return true;
  const StoredEvent* visibility = room.state("m.room.history_visibility");
  // A room without a history visibility event does not count as readable by all.
  return visibility != nullptr && visibility->content.value("history_visibility", std::string()) == "world_readable";
}

// Whom the directory shows the searcher, as a server with default settings does: a user who sits
// in a public room, or another user who shares a room with the searcher (joined, both).
bool listedFor(const ServerState& state, const std::string& searcher, const std::string& userId) {
  for (const std::string& roomId : state.rooms.roomsOf(userId)) {
    const Room* room = state.rooms.find(roomId);
    // The user's rooms may include some they are no longer joined to; those must not make them
    // visible.
    if (room == nullptr || room->membership(userId) != "join") continue;
    if (openToAll(*room)) return true;
    // Searchers trivially share each of their rooms with themselves, so they are excluded here and
    // find themselves only through a public room.
    if (userId != searcher && room->membership(searcher) == "join") return true;
  }
  return false;
}

Reply search(Call& call, const ServerState& state) {
  const std::string term = lowered(fields::requiredString(call.body(), "search_term"));
  // Without a limit 10 applies; 5000 becomes 1000 and -3 becomes 0.
  const std::int64_t limit = std::clamp<std::int64_t>(fields::optionalInt(call.body(), "limit").value_or(10), 0, 1000);
  Json results = Json::array();
  bool limited = false;
  for (const Account* account : state.accounts.all()) {
    // The term may stand anywhere in the id, its server part included, so a piece of the server
    // name finds each visible user there.
    const bool hit = lowered(account->userId).find(term) != std::string::npos ||
                     lowered(account->displayName).find(term) != std::string::npos;
    if (!hit || !listedFor(state, call.caller().userId, account->userId)) continue;
    // Tested before adding, so "limited" means that a further match exists: with limit 10, exactly
    // 10 matches give false and an 11th gives true.
    if (static_cast<std::int64_t>(results.size()) == limit) {
      limited = true;
      break;
    }
    Json entry = Json{{"user_id", account->userId}};
    if (!account->displayName.empty()) entry["display_name"] = account->displayName;
    if (!account->avatarUrl.empty()) entry["avatar_url"] = account->avatarUrl;
    results.push_back(std::move(entry));
  }
  return Reply::json(Json{{"results", std::move(results)}, {"limited", limited}});
}

}  // namespace

void ProfileEndpoints::add(Router& router, ServerState& state) {
  router.add("GET", kApi + "/profile/{userId}", Access::Anyone, [&state](Call& call) {
    const Account& account = profileOf(state, call.param(0));
    Json out = Json::object();
    // Empty fields are left out, and a user with neither gets {}. The two single-field routes
    // below answer not found instead.
    if (!account.displayName.empty()) out["displayname"] = account.displayName;
    if (!account.avatarUrl.empty()) out["avatar_url"] = account.avatarUrl;
    return Reply::json(out);
  });
  router.add("GET", kApi + "/profile/{userId}/displayname", Access::Anyone, [&state](Call& call) {
    const Account& account = profileOf(state, call.param(0));
    if (account.displayName.empty()) throw MatrixError::notFound("The user has no display name.");
    return Reply::json(Json{{"displayname", account.displayName}});
  });
  router.add("GET", kApi + "/profile/{userId}/avatar_url", Access::Anyone, [&state](Call& call) {
    const Account& account = profileOf(state, call.param(0));
    if (account.avatarUrl.empty()) throw MatrixError::notFound("The user has no avatar.");
    return Reply::json(Json{{"avatar_url", account.avatarUrl}});
  });
  router.add("PUT", kApi + "/profile/{userId}/displayname", Access::SignedIn,
             [&state](Call& call) { return setField(call, state, "displayname"); });
  router.add("PUT", kApi + "/profile/{userId}/avatar_url", Access::SignedIn,
             [&state](Call& call) { return setField(call, state, "avatar_url"); });
  router.add("POST", kApi + "/user_directory/search", Access::SignedIn,
             [&state](Call& call) { return search(call, state); });
}

}  // namespace diz::testing::homeserver
