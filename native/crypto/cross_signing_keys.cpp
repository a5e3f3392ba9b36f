/*
 * Builds, signs and checks the JSON objects of cross-signing without touching the network or the
 * store. crossSigningKey and signWith produce what checkCrossSigningKey and isSignedBy later
 * verify, with the public key itself as the key ID. checkDeviceTrust joins these checks into one
 * chain from the device over the self-signing key to the master key, and then weighs that master
 * key against the anchors the caller supplies.
 */
#include "crypto/cross_signing_keys.h"

#include "crypto/device_keys.h"
#include "crypto/signed_json.h"
#include "crypto/signing_key.h"
#include "event/json_fields.h"
#include "net/json.h"

namespace diz::native::crypto {

namespace {
constexpr const char* kSecretPrefix = "m.cross_signing.";

const Json* listedKeys(const Json& answer, const char* section, const std::string& userId) {
  const Json* ofSection = jsonObject(answer, section);
  return ofSection ? jsonObject(*ofSection, userId.c_str()) : nullptr;
}
}  // namespace

std::string secretNameOf(const std::string& usage) { return kSecretPrefix + usage; }

std::optional<std::string> usageOfSecret(const std::string& secretName) {
  for (const char* usage : {kMasterUsage, kSelfSigningUsage, kUserSigningUsage}) {
    if (secretName == secretNameOf(usage)) return std::string(usage);
  }
  return std::nullopt;
}

Json crossSigningKey(const std::string& userId, const std::string& usage, const std::string& publicKey) {
  return Json{{"user_id", userId}, {"usage", Json::array({usage})}, {"keys", {{"ed25519:" + publicKey, publicKey}}}};
}

// The signature is computed before it is inserted, and signatures by other users or keys already
// in the object stay in place.
void signWith(const SigningKey& signer, const std::string& userId, Json& object) {
  const std::string signature = signer.sign(signingForm(object));
  object["signatures"][userId]["ed25519:" + signer.publicKey()] = signature;
}

bool isSignedBy(const Json& object, const std::string& userId, const std::string& publicKey) {
  // An empty key has to fail here, because checkDeviceTrust passes the own user-signing key even
  // when this device holds none.
  return !publicKey.empty() && hasValidSignature(object, userId, "ed25519:" + publicKey, publicKey);
}

// Checks form only: owner, usage and key name. Signatures are left to the caller, as
// checkDeviceTrust does with isSignedBy.
CrossSigningKeyCheck checkCrossSigningKey(const Json* key, const std::string& userId, const std::string& usage) {
  if (!key) return {std::nullopt, "kein Schlüssel " + usage};
  const std::string* user = jsonString(*key, "user_id");
  if (!user || *user != userId) return {std::nullopt, "Schlüssel " + usage + " eines anderen Nutzers"};
  const Json* usages = jsonArray(*key, "usage");
  bool named = false;
  if (usages) {
    for (const Json& u : *usages) named = named || (u.is_string() && u.get<std::string>() == usage);
  }
  if (!named) return {std::nullopt, "Schlüssel ohne Verwendung " + usage};
  const Json* keys = jsonObject(*key, "keys");
  // With two keys it would be open which one is meant, so exactly one is accepted.
  if (!keys || keys->size() != 1) return {std::nullopt, "Schlüssel " + usage + " nennt nicht genau einen Schlüssel"};
  const auto only = keys->begin();
  // The name must repeat the value: {"ed25519:abc": "abc"} passes, {"ed25519:abc": "abd"} is
  // refused.
  if (!only.value().is_string() || only.value().get<std::string>().empty() ||
      only.key() != "ed25519:" + only.value().get<std::string>()) {
    return {std::nullopt, "Schlüssel " + usage + " falsch benannt"};
  }
  return {only.value().get<std::string>(), {}};
}

DeviceTrustCheck checkDeviceTrust(const Json& queryAnswer, const std::string& userId, const std::string& deviceId,
                                  const TrustAnchors& anchors) {
  const Json* devices = listedKeys(queryAnswer, "device_keys", userId);
  const Json* keys = devices ? jsonObject(*devices, deviceId.c_str()) : nullptr;
  if (!keys) return {std::nullopt, "Gerät unbekannt"};
  const DeviceKeysCheck device = checkDeviceKeys(*keys, userId, deviceId);
  if (!device.device) return {std::nullopt, "Geräteschlüssel: " + device.refusal};

  const CrossSigningKeyCheck master =
      checkCrossSigningKey(listedKeys(queryAnswer, "master_keys", userId), userId, kMasterUsage);
  if (!master.publicKey) return {std::nullopt, master.refusal};
  const Json* selfSigningJson = listedKeys(queryAnswer, "self_signing_keys", userId);
  const CrossSigningKeyCheck selfSigning = checkCrossSigningKey(selfSigningJson, userId, kSelfSigningUsage);
  if (!selfSigning.publicKey) return {std::nullopt, selfSigning.refusal};
  // Both links are needed: the master key vouches for the self-signing key, and that one for the
  // device. The pointer is not null here, since a missing key was refused above.
  if (!isSignedBy(*selfSigningJson, userId, *master.publicKey))
    return {std::nullopt, "Selbstsignaturschlüssel nicht vom Hauptschlüssel signiert"};
  if (!isSignedBy(*keys, userId, *selfSigning.publicKey)) return {std::nullopt, "Gerät nicht quersigniert"};

  DeviceTrust trust{device.device->ed25519, *master.publicKey, false};
  // For the own account a held master key decides alone, and a different one on the server is
  // refused. Without a held one, the check falls through to the pinned key.
  if (userId == anchors.ownUserId && !anchors.ownMaster.empty()) {
    if (*master.publicKey != anchors.ownMaster)
      return {std::nullopt, "eigener Hauptschlüssel auf dem Server ein anderer"};
    trust.verified = true;
    return {trust, {}};
  }
  const Json* masterJson = listedKeys(queryAnswer, "master_keys", userId);
  // A signature by the own user-signing key outranks the pin, so a user's new master key is
  // accepted once it is signed this way.
  if (userId != anchors.ownUserId && isSignedBy(*masterJson, anchors.ownUserId, anchors.ownUserSigning)) {
    trust.verified = true;
    return {trust, {}};
  }
  if (!anchors.pinnedMaster.empty() && anchors.pinnedMaster != *master.publicKey)
    return {std::nullopt, "Hauptschlüssel geändert"};
  // Accepted but not verified: the master key equals the pinned one, or nothing is pinned yet and
  // checkPeer pins it.
  return {trust, {}};
}

}  // namespace diz::native::crypto
