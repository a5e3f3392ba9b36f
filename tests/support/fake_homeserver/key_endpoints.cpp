/*
 * Serves the four key routes on top of state.deviceKeys, the store they share. The handlers that
 * take a body check its shape before they touch the store, so a malformed request changes nothing.
 * When an upload or a device's removal alters device keys, the change is noted at a new position
 * of state.clock; keyChanges later reports on the range between two such positions. Signing keys
 * are left to SigningEndpoints, which is handed the finished keys/query answer, and to
 * state.signingKeys when a device goes.
 */
#include "key_endpoints.h"

#include "device_lists.h"
#include "json_fields.h"
#include "matrix_error.h"
#include "signing_endpoints.h"
#include "stream_token.h"

#include <set>

namespace diz::testing::homeserver {
namespace {

using Key = DeviceKeyStore::Key;

// The shortest id that passes is "@a:b". "@:ab" fails because its colon is at index 1, leaving no
// local part, and "@ab:" because nothing follows the colon. Only the first colon counts, so a
// server name may carry a port.
void checkUserId(const std::string& userId) {
  const std::size_t colon = userId.find(':');
  if (userId.size() < 4 || userId.front() != '@' || colon == std::string::npos || colon < 2 ||
      colon + 1 == userId.size()) {
    throw MatrixError::invalidParam("Invalid user id " + userId);
  }
}

// Iterating a JSON object visits its values, so this serves arrays and objects alike; an empty one
// passes. Callers check the container's kind first.
bool allStrings(const Json& values) {
  for (const Json& value : values) {
    if (!value.is_string()) return false;
  }
  return true;
}

// A device's own signed keys: user and device must be the caller's; the rest only has to have
// the shape clients rely on. What the client put in "unsigned" is not kept.
Json checkedDeviceKeys(const Json& keys, const UserDevice& who) {
  const auto text = [&](const char* name) {
    const auto it = keys.find(name);
    if (it == keys.end() || !it->is_string())
      throw MatrixError::badJson(std::string("'") + name + "' must be a string");
    return it->get<std::string>();
  };
  const std::string userId = text("user_id");
  const std::string deviceId = text("device_id");
  const auto algorithms = keys.find("algorithms");
  if (algorithms == keys.end() || !algorithms->is_array() || !allStrings(*algorithms)) {
    throw MatrixError::badJson("'algorithms' must be a list of strings");
  }
  const auto publicKeys = keys.find("keys");
  if (publicKeys == keys.end() || !publicKeys->is_object() || !allStrings(*publicKeys)) {
    throw MatrixError::badJson("'keys' must be an object of strings");
  }
  const auto signatures = keys.find("signatures");
  if (signatures == keys.end() || !signatures->is_object())
    throw MatrixError::badJson("'signatures' must be an object");
  // Compared after the shape checks, so a malformed object gives M_BAD_JSON and only a well-formed
  // one for another user or device gives M_INVALID_PARAM.
  if (userId != who.userId || deviceId != who.deviceId) {
    throw MatrixError::invalidParam("user_id and device_id must be those of the device uploading them");
  }
  Json stored = keys;
  stored.erase("unsigned");
  return stored;
}

// one_time_keys or fallback_keys: "<algorithm>:<id>" → a key text or a signed key object.
std::vector<Key> checkedKeys(const Json& body, const char* name) {
  std::vector<Key> out;
  // items() only refers to the object it walks. That is safe in this loop because optionalObject
  // returns a reference into body or to a static empty object, not a temporary.
  for (const auto& [keyId, key] : fields::optionalObject(body, name).items()) {
    // Both sides of the first colon must be non-empty: "alg:id" passes, while ":id", "alg:" and
    // "alg" are refused.
    const std::size_t colon = keyId.find(':');
    if (colon == 0 || colon == std::string::npos || colon + 1 == keyId.size()) {
      throw MatrixError::badJson("Key ids must have the form <algorithm>:<key_id>, not " + keyId);
    }
    if (!key.is_string() && !key.is_object())
      throw MatrixError::badJson("Key " + keyId + " must be a string or an object");
    out.emplace_back(keyId, key);
  }
  return out;
}

// Everything in the body is checked before the first write. addOneTimeKeys goes first among the
// writes because it can still refuse the upload; moved further down, it would leave device or
// fallback keys stored by a failed request. An absent or empty "device_keys" leaves ownKeys unset,
// and the stored device keys are not touched.
Reply uploadKeys(Call& call, ServerState& state) {
  const Json& body = call.body();
  const UserDevice& who = call.caller();
  const Json& deviceKeys = fields::optionalObject(body, "device_keys");
  const std::optional<Json> ownKeys =
      deviceKeys.empty() ? std::nullopt : std::optional<Json>(checkedDeviceKeys(deviceKeys, who));
  const std::vector<Key> oneTime = checkedKeys(body, "one_time_keys");
  const std::vector<Key> fallback = checkedKeys(body, "fallback_keys");
  std::set<std::string> fallbackAlgorithms;
  for (const auto& [keyId, key] : fallback) {
    // insert reports false for an algorithm already seen: "alg:A" and "alg:B" both reduce to
    // "alg", so the second one is refused.
    if (!fallbackAlgorithms.insert(keyId.substr(0, keyId.find(':'))).second) {
      throw MatrixError::invalidParam("At most one fallback key per algorithm");
    }
  }
  // Nothing is kept when a one-time key clashes with one held already.
  state.deviceKeys.addOneTimeKeys(who.userId, who.deviceId, oneTime);
  // The clock advances only when setDeviceKeys returns true; otherwise the upload adds no entry to
  // the user's device list changes.
  if (ownKeys && state.deviceKeys.setDeviceKeys(who.userId, who.deviceId, *ownKeys)) {
    state.deviceKeys.noteChange(who.userId, state.clock.advance());
  }
  state.deviceKeys.setFallbackKeys(who.userId, who.deviceId, fallback);
  return Reply::json(Json{{"one_time_key_counts", state.deviceKeys.oneTimeKeyCounts(who.userId, who.deviceId)}});
}

Reply queryKeys(Call& call, const ServerState& state) {
  const Json& body = call.body();
  // Read only for its type check: a timeout that is not an integer is refused, and the value
  // itself is not used.
  fields::optionalInt(body, "timeout");
  const Json& wanted = fields::requiredObject(body, "device_keys");
  for (const auto& [user, devices] : wanted.items()) {
    checkUserId(user);
    if (!devices.is_array() || !allStrings(devices)) throw MatrixError::badJson("Device ids must be a list of strings");
  }
  // Unknown users and devices are left out; with no federation no server is unreachable.
  Json found = Json::object();
  for (const auto& [user, devices] : wanted.items()) {
    if (state.accounts.find(user) == nullptr) continue;
    std::vector<std::string> ids = devices.get<std::vector<std::string>>();
    // An empty list asks for all of the user's devices that have keys.
    if (ids.empty()) ids = state.deviceKeys.devicesWithKeys(user);
    Json ofUser = Json::object();
    for (const std::string& id : ids) {
      const Json* keys = state.deviceKeys.deviceKeys(user, id);
      if (keys == nullptr) continue;
      Json entry = *keys;
      entry["unsigned"] = Json::object();
      ofUser[id] = std::move(entry);
    }
    // Set even when no device matched, so a known user without keys appears with an empty object,
    // unlike an unknown user, who is skipped above.
    found[user] = std::move(ofUser);
  }
  Json answer = Json{{"failures", Json::object()}, {"device_keys", std::move(found)}};
  SigningEndpoints::addToQuery(state, call.caller().userId, answer);
  return Reply::json(answer);
}

Reply claimKeys(Call& call, ServerState& state) {
  const Json& body = call.body();
  fields::optionalInt(body, "timeout");
  const Json& wanted = fields::requiredObject(body, "one_time_keys");
  // A separate pass over all users before any claim: a bad entry late in the body must not fail
  // the request after keys were already claimed for earlier ones.
  for (const auto& [user, devices] : wanted.items()) {
    checkUserId(user);
    if (!devices.is_object() || !allStrings(devices)) {
      throw MatrixError::badJson("Each user's devices must map to an algorithm");
    }
  }
  Json claimed = Json::object();
  for (const auto& [user, devices] : wanted.items()) {
    for (const auto& [device, algorithm] : devices.items()) {
      const auto key = state.deviceKeys.claim(user, device, algorithm.get<std::string>());
      // The inner braces make an object with one member, key id to key. The user's and device's
      // entries come into being only here, so a device with nothing to claim is left out of the
      // answer.
      if (key) claimed[user][device] = Json{{key->first, key->second}};
    }
  }
  return Reply::json(Json{{"failures", Json::object()}, {"one_time_keys", std::move(claimed)}});
}

Reply keyChanges(Call& call, const ServerState& state) {
  const auto from = call.query("from");
  if (!from) throw MatrixError::missingParam("Missing string query parameter 'from'");
  const auto to = call.query("to");
  if (!to) throw MatrixError::missingParam("Missing string query parameter 'to'");
  const std::uint64_t start = StreamToken::require(*from, "from");
  // A "to" beyond the present is cut back to it: with the clock at 40, "to" at 90 is read as 40.
  const std::uint64_t end = std::min(StreamToken::require(*to, "to"), state.clock.current());
  return Reply::json(DeviceListChanges::between(state, call.caller().userId, start, end).toJson());
}

}  // namespace

void KeyEndpoints::deviceRemoved(ServerState& state, const std::string& userId, const std::string& deviceId) {
  state.userData.dropDevice(userId, deviceId);
  state.signingKeys.removeDevice(userId, deviceId);
  // As in uploadKeys, the clock advances only when the store reports a change.
  if (state.deviceKeys.removeDevice(userId, deviceId)) state.deviceKeys.noteChange(userId, state.clock.advance());
}

// The handlers hold state by reference, so it must outlive the router's use of them. uploadKeys,
// queryKeys and keyChanges read call.caller(), which is why their routes need a signed-in caller.
void KeyEndpoints::add(Router& router, ServerState& state) {
  router.add("POST", kApi + "/keys/upload", Access::SignedIn, [&state](Call& call) { return uploadKeys(call, state); });
  router.add("POST", kApi + "/keys/query", Access::SignedIn, [&state](Call& call) { return queryKeys(call, state); });
  router.add("POST", kApi + "/keys/claim", Access::SignedIn, [&state](Call& call) { return claimKeys(call, state); });
  router.add("GET", kApi + "/keys/changes", Access::SignedIn, [&state](Call& call) { return keyChanges(call, state); });
}

}  // namespace diz::testing::homeserver
