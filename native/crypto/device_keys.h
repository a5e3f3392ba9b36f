// Device keys as /keys/upload takes them and /keys/query answers them: the own ones signed, the
// others' checked (ids as named, both keys present, a valid self-signature).
#pragma once

#include "crypto/room_key_transport.h"

#include <optional>
#include <string>

namespace diz::native::crypto {

class OlmAccount;

inline constexpr const char* kOlmAlgorithm = "m.olm.v1.curve25519-aes-sha2";
inline constexpr const char* kMegolmAlgorithm = "m.megolm.v1.aes-sha2";
inline constexpr const char* kSignedCurve25519 = "signed_curve25519";

// The signed device keys of this device.
Json ownDeviceKeys(const OlmAccount& account, const std::string& userId, const std::string& deviceId);

struct DeviceKeysCheck {
  std::optional<DeviceIdentity> device;  // set when the keys check out
  std::string refusal;                   // why not, for the log
};

// keys as /keys/query lists them under device_keys[userId][deviceId].
DeviceKeysCheck checkDeviceKeys(const Json& keys, const std::string& userId, const std::string& deviceId);

}  // namespace diz::native::crypto
