/*
 * Serves the backup of room keys: numbered versions per user, each with an algorithm, its auth
 * data and the sessions stored by room. Handlers look a version up by the caller's id and its
 * number, and refuse when there is none, so users reach only their own backups. Uploads are
 * checked completely, then merged session by session, keeping the better copy of each. The etag
 * moves only when an upload stored something, which lets a client notice a changed backup.
 */
#include "room_key_endpoints.h"

#include "json_fields.h"
#include "matrix_error.h"

namespace diz::testing::homeserver {
namespace {

MatrixError unknownVersion() { return MatrixError::notFound("Unknown backup version"); }

// The etag is a number inside but goes out as a string, here and in the answer to an upload. The
// count is asked of the version each time.
Json versionJson(const BackupVersion& version, const std::string& number) {
  return Json{{"algorithm", version.algorithm},
              {"auth_data", version.authData},
              {"count", version.count()},
              {"etag", std::to_string(version.etag)},
              {"version", number}};
}

Reply createVersion(Call& call, ServerState& state) {
  const Json& body = call.body();
  std::string algorithm = fields::requiredString(body, "algorithm");
  Json authData = fields::requiredObject(body, "auth_data");
  const std::string number = state.roomKeys.create(call.caller().userId, std::move(algorithm), std::move(authData));
  return Reply::json(Json{{"version", number}});
}

// Serves both read routes. The one without a number passes the user's current version, which may
// be none; the other always passes the number from the path.
Reply readVersion(const ServerState& state, const std::string& userId, const std::optional<std::string>& number) {
  if (!number) throw MatrixError::notFound("No current backup version");
  const BackupVersion* version = state.roomKeys.find(userId, *number);
  if (version == nullptr) throw unknownVersion();
  return Reply::json(versionJson(*version, *number));
}

Reply updateVersion(Call& call, ServerState& state) {
  BackupVersion* version = state.roomKeys.find(call.caller().userId, call.param(0));
  if (version == nullptr) throw unknownVersion();
  const Json& body = call.body();
  const std::string algorithm = fields::requiredString(body, "algorithm");
  const Json& authData = fields::requiredObject(body, "auth_data");
  // The version in the body is optional, but has to repeat the path when given: a body with "4"
  // sent to version 3 is refused.
  if (const auto inBody = fields::optionalString(body, "version"); inBody && *inBody != call.param(0)) {
    throw MatrixError::invalidParam("Version in body does not match");
  }
  // The algorithm is fixed once the version exists. Only the auth data is replaced, after all
  // checks have passed, and the etag stays as it was.
  if (algorithm != version->algorithm) throw MatrixError::invalidParam("Algorithm does not match");
  version->authData = authData;
  return Reply::json(Json::object());
}

Reply deleteVersion(Call& call, ServerState& state) {
  BackupVersion* version = state.roomKeys.find(call.caller().userId, call.param(0));
  if (version == nullptr) throw unknownVersion();
  // The record stays, marked as deleted, while its sessions are dropped.
  version->deleted = true;
  version->rooms = Json::object();
  return Reply::json(Json::object());
}

std::string requiredVersion(const Call& call) {
  const auto version = call.query("version");
  if (!version) throw MatrixError::missingParam("Missing string query parameter 'version'");
  return *version;
}

// Makes sure of the fields that replaces() and intOf() later read without checking. Each session
// has to pass here before it is compared or stored.
void checkBackupData(const Json& data) {
  if (!data.is_object()) throw MatrixError::badJson("Key backup data must be an object");
  const auto index = fields::optionalInt(data, "first_message_index");
  const auto forwarded = fields::optionalInt(data, "forwarded_count");
  if (!index || !forwarded) throw MatrixError::missingParam("first_message_index and forwarded_count are required");
  const auto verified = data.find("is_verified");
  if (verified == data.end() || !verified->is_boolean()) throw MatrixError::badJson("'is_verified' must be a boolean");
  // Called only for its check; the session data itself is stored as it came.
  fields::requiredObject(data, "session_data");
}

// Throws when the key is absent, so it is meant for data that checkBackupData has accepted.
std::int64_t intOf(const Json& data, const char* key) { return data.at(key).get<std::int64_t>(); }

// Whether the new copy of a session is better than the one held: verified first, then the
// lower first message index, then the fewer forwards.
bool replaces(const Json& held, const Json& next) {
  const bool heldVerified = held.at("is_verified").get<bool>();
  const bool nextVerified = next.at("is_verified").get<bool>();
  // When just one copy is verified, that one wins whatever its numbers: a verified copy starting
  // at index 9 replaces an unverified one starting at 0.
  if (heldVerified != nextVerified) return nextVerified;
  // A copy from index 3 replaces one from index 5, since a lower first index can decrypt more
  // messages.
  if (intOf(held, "first_message_index") != intOf(next, "first_message_index")) {
    return intOf(next, "first_message_index") < intOf(held, "first_message_index");
  }
  // With equal indexes, 1 forward beats 2. A full tie keeps the held copy, so uploading the same
  // session again changes nothing.
  return intOf(next, "forwarded_count") < intOf(held, "forwarded_count");
}

Reply putKeys(Call& call, ServerState& state) {
  const std::string number = requiredVersion(call);
  const std::string& userId = call.caller().userId;
  BackupVersion* version = state.roomKeys.find(userId, number);
  if (version == nullptr) throw unknownVersion();
  const std::optional<std::string> current = state.roomKeys.current(userId);
  // Only the current version takes keys. With no current version the comparison fails as well, and
  // the error carries an empty "current_version".
  if (current != number) {
    throw MatrixError(403, "M_WRONG_ROOM_KEYS_VERSION", "Wrong backup version.",
                      Json{{"current_version", current.value_or("")}});
  }
  const Json& rooms = fields::requiredObject(call.body(), "rooms");
  // The first pass only checks, so a bad session in the last room refuses the upload before
  // anything from the earlier rooms is stored.
  for (const auto& [roomId, room] : rooms.items()) {
    if (!room.is_object()) throw MatrixError::badJson("Each room must be an object");
    for (const auto& [sessionId, data] : fields::requiredObject(room, "sessions").items()) checkBackupData(data);
  }
  bool changed = false;
  for (const auto& [roomId, room] : rooms.items()) {
    for (const auto& [sessionId, data] : room.at("sessions").items()) {
      // Indexing creates a missing room with null sessions, which the next line turns into an
      // object before the lookup. A room sent with no sessions never gets here and leaves no
      // entry.
      Json& sessions = version->rooms[roomId]["sessions"];
      if (sessions.is_null()) sessions = Json::object();
      const auto held = sessions.find(sessionId);
      // The held copy is at least as good, so the new one is passed over without an error.
      if (held != sessions.end() && !replaces(*held, data)) continue;
      sessions[sessionId] = data;
      changed = true;
    }
  }
  // Rises once per request, however many sessions were stored: three new ones take etag 4 to 5,
  // and an upload that stores none leaves it at 4.
  if (changed) ++version->etag;
  return Reply::json(Json{{"count", version->count()}, {"etag", std::to_string(version->etag)}});
}

Reply getKeys(Call& call, const ServerState& state) {
  const std::string number = requiredVersion(call);
  // Reading does not ask for the current version as uploading does, so any version that the lookup
  // finds can be read.
  const BackupVersion* version = state.roomKeys.find(call.caller().userId, number);
  if (version == nullptr) throw unknownVersion();
  return Reply::json(Json{{"rooms", version->rooms}});
}

// One room's sessions; a room the backup holds nothing of answers none, as real servers do.
Reply getRoomKeys(Call& call, const ServerState& state) {
  const std::string number = requiredVersion(call);
  const BackupVersion* version = state.roomKeys.find(call.caller().userId, number);
  if (version == nullptr) throw unknownVersion();
  const auto room = version->rooms.find(call.param(0));
  if (room == version->rooms.end()) return Reply::json(Json{{"sessions", Json::object()}});
  // An entry without "sessions" also answers an empty object.
  return Reply::json(Json{{"sessions", room->value("sessions", Json::object())}});
}

}  // namespace

void RoomKeyEndpoints::add(Router& router, ServerState& state) {
  router.add("POST", kApi + "/room_keys/version", Access::SignedIn,
             [&state](Call& call) { return createVersion(call, state); });
  router.add("GET", kApi + "/room_keys/version", Access::SignedIn, [&state](Call& call) {
    // The user's current version is looked up on each request, so a newly created one is seen at
    // once.
    return readVersion(state, call.caller().userId, state.roomKeys.current(call.caller().userId));
  });
  router.add("GET", kApi + "/room_keys/version/{version}", Access::SignedIn,
             [&state](Call& call) { return readVersion(state, call.caller().userId, call.param(0)); });
  router.add("PUT", kApi + "/room_keys/version/{version}", Access::SignedIn,
             [&state](Call& call) { return updateVersion(call, state); });
  router.add("DELETE", kApi + "/room_keys/version/{version}", Access::SignedIn,
             [&state](Call& call) { return deleteVersion(call, state); });
  router.add("PUT", kApi + "/room_keys/keys", Access::SignedIn, [&state](Call& call) { return putKeys(call, state); });
  router.add("GET", kApi + "/room_keys/keys", Access::SignedIn, [&state](Call& call) { return getKeys(call, state); });
  router.add("GET", kApi + "/room_keys/keys/{roomId}", Access::SignedIn,
             [&state](Call& call) { return getRoomKeys(call, state); });
}

}  // namespace diz::testing::homeserver
