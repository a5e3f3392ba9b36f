// Olm to-device messages (m.olm.v1.curve25519-aes-sha2) over the stored sessions: encrypting
// for one device, decrypting one received message with its sender checked. Works inside the
// caller's transaction and writes nothing for a message it refuses.
#pragma once

#include "crypto/room_key_transport.h"
#include "net/json_fwd.h"

#include <optional>
#include <string>

namespace diz::native::crypto {

class CryptoStore;
class OlmAccount;

struct OwnDevice {
  DeviceIdentity identity;
  const std::string& pickleKey;
};

class OlmChannel {
 public:
  OlmChannel(CryptoStore& store, const OwnDevice& own);

  bool hasSession(const DeviceIdentity& target);
  // The content of an m.room.encrypted to-device message for the target: over its newest
  // session, or a new one from the claimed one-time key. Nothing without either.
  std::optional<Json> encrypt(const DeviceIdentity& target, const std::string& oneTimeKey, const std::string& type,
                              const Json& content);
  // CryptoError with the reason when the message cannot be read or its claims do not check out.
  DecryptedDeviceEvent decrypt(const std::string& sender, const Json& content);

 private:
  OlmAccount loadAccount();

  CryptoStore& m_store;
  const OwnDevice& m_own;
};

}  // namespace diz::native::crypto
