/*
 * Handles the upload of cross-signing keys and of signatures made with them, and adds both to a
 * key query answer. An upload is compared with the stored keys, cleared by password where needed,
 * checked in full, and only then written to the signing key store. Uploaded signatures are judged
 * one object at a time against the stored key they name, so some can fail while others are kept.
 * Changes a user makes to their own keys advance the stream clock and are noted in the device key
 * store. The handlers share the ServerState that add() binds into them.
 */
#include "signing_endpoints.h"

#include "auth_endpoints.h"
#include "json_fields.h"
#include "key_signature.h"
#include "matrix_error.h"

#include <utility>
#include <vector>

namespace diz::testing::homeserver {
namespace {

// Ties the field name in the upload body to the usage name under which the store keeps the key.
struct SigningPart {
  const char* field;
  const char* usage;
};
constexpr SigningPart kSigningParts[] = {
    {"master_key", "master"}, {"self_signing_key", "self_signing"}, {"user_signing_key", "user_signing"}};

// The single public key of a well-formed cross-signing key of the user and usage.
std::string checkedSigningKey(const Json& key, const std::string& userId, const std::string& usage) {
  // Only builds the error; the throw stays at each check.
  const auto invalid = [&](const std::string& why) {
    return MatrixError::invalidParam("Invalid " + usage + " key: " + why);
  };
  if (!key.is_object()) throw invalid("not an object");
  const auto user = key.find("user_id");
  if (user == key.end() || !user->is_string() || user->get<std::string>() != userId) throw invalid("wrong user_id");
  const auto usages = key.find("usage");
  bool named = false;
  if (usages != key.end() && usages->is_array()) {
    // The usage list may hold other entries too; one that equals the expected usage is enough.
    for (const Json& u : *usages) named = named || (u.is_string() && u.get<std::string>() == usage);
  }
  if (!named) throw invalid("usage must contain " + usage);
  const auto keys = key.find("keys");
  if (keys == key.end() || !keys->is_object() || keys->size() != 1) throw invalid("must name exactly one key");
  const auto only = keys->begin();
  // The key id must repeat the public key: {"ed25519:abc": "abc"} passes, {"ed25519:abc": "xyz"}
  // does not. publicKey() later relies on there being exactly one string entry here.
  if (!only.value().is_string() || only.key() != "ed25519:" + only.value().get<std::string>()) {
    throw invalid("malformed key id");
  }
  return only.value().get<std::string>();
}

// Works in two stages: the first loop only finds out whether anything differs from the stored
// keys, which decides about the password; the later loops validate and store. A body with none of
// the three fields leaves `same` true, so it needs no password, stores nothing and gets an empty
// object back.
Reply uploadSigningKeys(Call& call, ServerState& state) {
  const Json& body = call.body();
  const std::string userId = call.caller().userId;
  const bool hasMaster = state.signingKeys.key(userId, "master") != nullptr;
  bool same = true;
  for (const SigningPart& part : kSigningParts) {
    const auto given = body.find(part.field);
    if (given == body.end() || given->is_null()) continue;
    const Json* stored = state.signingKeys.key(userId, part.usage);
    Json compared = *given;
    // setKey() drops "unsigned" before storing, so it has to go here too, or sending the same key
    // again would look like a replacement.
    if (compared.is_object()) compared.erase("unsigned");
    same = same && stored != nullptr && *stored == compared;
  }
  // Replacing an identity needs the password; the first one (unless the server is set to ask
  // for it too) and the same keys again do not.
  std::string session;
  const auto grant = state.signingReplaceableUntil.find(userId);
  // The grant is a deadline, not a one-time pass: until it is reached, this check lets repeated
  // replacements through.
  const bool granted = grant != state.signingReplaceableUntil.end() && std::chrono::system_clock::now() < grant->second;
  if (!same && !granted && (hasMaster || state.authForFirstSigningKeys)) {
    AuthEndpoints::PasswordAuth auth = AuthEndpoints::passwordAuth(call, state, "device_signing:" + userId);
    // A refusal is the finished reply of the password step and goes back to the client before any
    // key has been looked at in detail or stored.
    if (auth.refusal) return std::move(*auth.refusal);
    session = auth.session;
  }
  std::vector<std::pair<const char*, Json>> accepted;
  // Starts with the stored master key, so an upload of only a self-signing or user-signing key is
  // checked by that one. A master key in the same upload takes its place.
  std::string master = state.signingKeys.publicKey(userId, "master");
  for (const SigningPart& part : kSigningParts) {
    const auto given = body.find(part.field);
    if (given == body.end() || given->is_null()) continue;
    const std::string key = checkedSigningKey(*given, userId, part.usage);
    if (std::string(part.usage) == "master") master = key;
    accepted.emplace_back(part.usage, *given);
  }
  // This runs after all parts are collected, so the new keys are checked by the master key that
  // will be in force after the upload. The master key itself is not checked here.
  for (const auto& [usage, key] : accepted) {
    if (std::string(usage) == "master") continue;
    if (master.empty()) throw MatrixError::invalidParam("No master key to check the " + std::string(usage) + " key by");
    if (!hasKeySignature(key, userId, "ed25519:" + master, master)) {
      throw MatrixError(400, "M_INVALID_SIGNATURE", "Invalid signature on " + std::string(usage) + " key");
    }
  }
  // The session is closed only once every check has passed; an upload rejected above does not
  // reach this line.
  if (!session.empty()) state.accounts.closeSession(session);
  // Nothing is written until all keys are accepted, so one bad key leaves the stored set as it
  // was. The whole upload takes a single stream position, however many keys it holds.
  if (!accepted.empty() && !same) {
    for (auto& [usage, key] : accepted) state.signingKeys.setKey(userId, usage, std::move(key));
    state.deviceKeys.noteChange(userId, state.clock.advance());
  }
  return Reply::json(Json::object());
}

// An administrator lets the account replace its signing keys without the password for ten
// minutes, as after a reset the user confirmed elsewhere.
Reply allowSigningReplacement(Call& call, ServerState& state) {
  const std::string authorization = call.header("Authorization");
  // The route is open to anyone, so this comparison is its whole access check. Without the empty
  // test, a server with no admin token would accept the bare header "Bearer ".
  if (state.adminToken.empty() || authorization != "Bearer " + state.adminToken) {
    throw MatrixError(403, "M_FORBIDDEN", "You are not a server admin");
  }
  const std::string& userId = call.param(0);
  if (state.accounts.find(userId) == nullptr) throw MatrixError(404, "M_NOT_FOUND", "User not found");
  const auto until = std::chrono::system_clock::now() + std::chrono::minutes(10);
  // A second call overwrites the earlier deadline, so the ten minutes start again.
  state.signingReplaceableUntil[userId] = until;
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(until.time_since_epoch()).count();
  return Reply::json(Json{{"updatable_without_uia_before_ms", ms}});
}

// Describes the failure of one object inside the "failures" map; it is returned as data, so the
// rest of the upload carries on.
Json signatureFailure(int status, const char* errcode, const std::string& message) {
  return Json{{"status", status}, {"errcode", errcode}, {"message", message}};
}

// One uploaded object: the stored key it stands for and which of the signer's keys may sign it.
Json acceptSignatures(ServerState& state, const std::string& signer, const std::string& owner, const std::string& keyId,
                      const Json& object) {
  // Stays null when the key id names neither a device of the signer nor the owner's master key. A
  // device of another user therefore ends as "Unknown key".
  const Json* stored = nullptr;
  std::vector<std::pair<std::string, std::string>> signerKeys;  // key id, public key
  // Adds the signer's key of this usage as a permitted one, or nothing if the signer has not
  // published it.
  const auto crossSigning = [&](const char* usage) {
    const std::string key = state.signingKeys.publicKey(signer, usage);
    if (!key.empty()) signerKeys.emplace_back("ed25519:" + key, key);
  };
  // Who may sign depends on the target. The signer's own device is signed by their self-signing
  // key, their own master key by any of their devices, and another user's master key by the
  // signer's user-signing key.
  if (owner == signer && state.deviceKeys.deviceKeys(owner, keyId) != nullptr) {
    stored = state.deviceKeys.deviceKeys(owner, keyId);
    crossSigning("self_signing");
  } else if (!keyId.empty() && keyId == state.signingKeys.publicKey(owner, "master")) {
    stored = state.signingKeys.key(owner, "master");
    if (owner != signer) crossSigning("user_signing");
    for (const std::string& device :
         owner == signer ? state.deviceKeys.devicesWithKeys(owner) : std::vector<std::string>{}) {
      const Json& keys = state.deviceKeys.deviceKeys(owner, device)->at("keys");
      const auto ed = keys.find("ed25519:" + device);
      if (ed != keys.end() && ed->is_string()) signerKeys.emplace_back("ed25519:" + device, ed->get<std::string>());
    }
  }
  if (stored == nullptr) return signatureFailure(404, "M_NOT_FOUND", "Unknown key " + keyId);
  // The upload must carry the same content as the stored key, so a signature is recorded only for
  // what the server already holds.
  if (!object.is_object() || canonicalSigningForm(object) != canonicalSigningForm(*stored)) {
    return signatureFailure(400, "M_INVALID_SIGNATURE", "Key does not match the stored one");
  }
  bool any = false;
  for (const auto& [signerKeyId, key] : signerKeys) {
    // Signatures that do not verify are passed over; one good one is enough to accept the object,
    // and each good one is stored.
    if (!hasKeySignature(object, signer, signerKeyId, key)) continue;
    // operator[] on a const object does not check that the member exists, so this lookup must stay
    // behind the successful hasKeySignature() test.
    state.signingKeys.addSignature(owner, keyId, signer, signerKeyId,
                                   object["signatures"][signer][signerKeyId].get<std::string>());
    any = true;
  }
  if (!any) return signatureFailure(400, "M_INVALID_SIGNATURE", "Invalid signature");
  // Signing another user's master key stores the signature without moving the stream position.
  if (owner == signer) state.deviceKeys.noteChange(owner, state.clock.advance());
  // A null value means success; uploadSignatures() tests for it.
  return Json();
}

Reply uploadSignatures(Call& call, ServerState& state) {
  const Json& body = call.body();
  const std::string signer = call.caller().userId;
  Json failures = Json::object();
  for (const auto& [owner, keys] : body.items()) {
    if (!keys.is_object()) throw MatrixError::badJson("Each user must map key ids to signed objects");
    for (const auto& [keyId, object] : keys.items()) {
      Json failure = acceptSignatures(state, signer, owner, keyId, object);
      // An owner appears in the map only once one of their keys has failed, so a fully accepted
      // upload answers with an empty "failures" object.
      if (!failure.is_null()) failures[owner][keyId] = std::move(failure);
    }
  }
  return Reply::json(Json{{"failures", std::move(failures)}});
}

}  // namespace

// Needs "device_keys" filled in beforehand, because the users listed there decide whose keys are
// added. A user listed with no devices still gets their cross-signing keys.
void SigningEndpoints::addToQuery(const ServerState& state, const std::string& reader, Json& answer) {
  Json masters = Json::object();
  Json selfSigning = Json::object();
  Json userSigning = Json::object();
  for (auto& [user, devices] : answer["device_keys"].items()) {
    for (auto& [deviceId, keys] : devices.items())
      keys = state.signingKeys.withSignatures(keys, user, deviceId, reader);
    if (const Json* master = state.signingKeys.key(user, "master")) {
      // Signatures on a master key are filed under its public key, where those on a device are
      // filed under the device id.
      masters[user] =
          state.signingKeys.withSignatures(*master, user, state.signingKeys.publicKey(user, "master"), reader);
    }
    if (const Json* key = state.signingKeys.key(user, "self_signing")) selfSigning[user] = *key;
    // The user-signing key is shown to its owner alone, so it is left out for every other user in
    // the answer.
    if (const Json* key = state.signingKeys.key(user, "user_signing"); key != nullptr && user == reader) {
      userSigning[user] = *key;
    }
  }
  answer["master_keys"] = std::move(masters);
  answer["self_signing_keys"] = std::move(selfSigning);
  answer["user_signing_keys"] = std::move(userSigning);
}

void SigningEndpoints::add(Router& router, ServerState& state) {
  router.add("POST", kApi + "/keys/device_signing/upload", Access::SignedIn,
             [&state](Call& call) { return uploadSigningKeys(call, state); });
  // Open to anyone at the router, because the handler compares the admin token itself and needs no
  // signed-in account.
  router.add("POST", "/_synapse/admin/v1/users/{userId}/_allow_cross_signing_replacement_without_uia", Access::Anyone,
             [&state](Call& call) { return allowSigningReplacement(call, state); });
  router.add("POST", kApi + "/keys/signatures/upload", Access::SignedIn,
             [&state](Call& call) { return uploadSignatures(call, state); });
}

}  // namespace diz::testing::homeserver
