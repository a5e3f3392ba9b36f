/*
 * Builds the signed key object this device publishes and checks such objects when the server lists
 * them for other devices. Both sides use the same layout, with key names that end in the device
 * id, so a change to one needs the same change in the other.
 */
#include "crypto/device_keys.h"

#include "crypto/olm_account.h"
#include "crypto/signed_json.h"
#include "event/json_fields.h"
#include "net/json.h"

namespace diz::native::crypto {

Json ownDeviceKeys(const OlmAccount& account, const std::string& userId, const std::string& deviceId) {
  const IdentityKeys identity = account.identityKeys();
  Json keys = {{"user_id", userId},
               {"device_id", deviceId},
               {"algorithms", Json::array({kOlmAlgorithm, kMegolmAlgorithm})},
               {"keys", {{"curve25519:" + deviceId, identity.curve25519}, {"ed25519:" + deviceId, identity.ed25519}}}};
  // Signed last, because a field added afterwards would not be covered by the signature.
  signJson(account, userId, deviceId, keys);
  return keys;
}

DeviceKeysCheck checkDeviceKeys(const Json& keys, const std::string& userId, const std::string& deviceId) {
  if (!keys.is_object()) return {std::nullopt, "kein Objekt"};
  const std::string* user = jsonString(keys, "user_id");
  const std::string* device = jsonString(keys, "device_id");
  if (!user || *user != userId || !device || *device != deviceId)
    return {std::nullopt, "Nutzer oder Gerät stimmt nicht"};
  const Json* named = jsonObject(keys, "keys");
  const std::string* curve = named ? jsonString(*named, ("curve25519:" + deviceId).c_str()) : nullptr;
  const std::string* ed = named ? jsonString(*named, ("ed25519:" + deviceId).c_str()) : nullptr;
  if (!curve || !ed || curve->empty() || ed->empty()) return {std::nullopt, "Schlüssel fehlen"};
  // The signing key comes from the object itself, so this proves that its holder signed these
  // fields, not whose device it is. DeviceEncryption::refresh adds the comparison with the key
  // known before.
  if (!hasValidSignature(keys, userId, "ed25519:" + deviceId, *ed)) return {std::nullopt, "Signatur ungültig"};
  return {DeviceIdentity{userId, deviceId, *curve, *ed}, {}};
}

}  // namespace diz::native::crypto
