// The JSON of cross-signing: the three public keys as /keys/device_signing/upload takes them and
// /keys/query lists them, their signatures, and what a query answer says of one device's trust.
#pragma once

#include "net/json_fwd.h"

#include <optional>
#include <string>

namespace diz::native::crypto {

class SigningKey;

inline constexpr const char* kMasterUsage = "master";
inline constexpr const char* kSelfSigningUsage = "self_signing";
inline constexpr const char* kUserSigningUsage = "user_signing";

// "m.cross_signing.master" and so on: the names of the private keys in secret storage.
std::string secretNameOf(const std::string& usage);
// The usage a secret name stands for; none for any other name.
std::optional<std::string> usageOfSecret(const std::string& secretName);

// {"user_id", "usage": [usage], "keys": {"ed25519:<key>": key}}
Json crossSigningKey(const std::string& userId, const std::string& usage, const std::string& publicKey);
// Adds the signer's signature under signatures[userId]["ed25519:" + its public key].
void signWith(const SigningKey& signer, const std::string& userId, Json& object);
// Whether signatures[userId]["ed25519:" + publicKey] is a valid signature of the object by that key.
bool isSignedBy(const Json& object, const std::string& userId, const std::string& publicKey);

struct CrossSigningKeyCheck {
  std::optional<std::string> publicKey;  // set when the key is well-formed for user and usage
  std::string refusal;                   // why not, for the log
};
// A key as /keys/query lists it under master_keys[userId] (or the other two); null when absent.
CrossSigningKeyCheck checkCrossSigningKey(const Json* key, const std::string& userId, const std::string& usage);

// What this device holds to judge another device's identity by.
struct TrustAnchors {
  std::string ownUserId;
  std::string ownMaster;       // the own master key this device holds; empty when none
  std::string ownUserSigning;  // the own user-signing key this device holds; empty when none
  std::string pinnedMaster;    // the user's master key as first seen here; empty when never seen
};

struct DeviceTrust {
  std::string ed25519;    // the device's signing key
  std::string master;     // the master key its self-signing key leads to
  bool verified = false;  // that master key is the own one or signed by the own user-signing key
};

struct DeviceTrustCheck {
  std::optional<DeviceTrust> trust;  // set when the device is cross-signed by an identity we accept
  std::string refusal;
};

// The device must have valid device keys, be signed by its user's self-signing key, which must be
// signed by the user's master key; that master key must be the own one, signed by the own
// user-signing key, or the one first seen for the user (a changed one is not taken on trust).
DeviceTrustCheck checkDeviceTrust(const Json& queryAnswer, const std::string& userId, const std::string& deviceId,
                                  const TrustAnchors& anchors);

}  // namespace diz::native::crypto
