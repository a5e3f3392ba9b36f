// The cross-signing keys each user published (master, self-signing, user-signing) and the
// signatures uploaded for keys besides the ones they came with: by the key's owner for its
// devices and master key, by other users on a master key. Not thread-safe; the server's one
// mutex guards it.
#pragma once

#include "json.h"

#include <map>
#include <string>
#include <tuple>
#include <utility>

namespace diz::testing::homeserver {

class SigningKeyStore {
 public:
  // usage: "master", "self_signing" or "user_signing"; null when the user has none.
  const Json* key(const std::string& userId, const std::string& usage) const;
  // The key's single public key; empty when the user has no such key.
  std::string publicKey(const std::string& userId, const std::string& usage) const;
  void setKey(const std::string& userId, const std::string& usage, Json key);

  // A signature of the owner's key (a device id or a master public key) by signer's key.
  void addSignature(const std::string& owner, const std::string& keyId, const std::string& signer,
                    const std::string& signerKeyId, const std::string& signature);
  // The object with the uploaded signatures added: the owner's, and the reader's on it.
  Json withSignatures(Json object, const std::string& owner, const std::string& keyId, const std::string& reader) const;
  // A device's signatures go with the device.
  void removeDevice(const std::string& owner, const std::string& deviceId);

 private:
  std::map<std::string, std::map<std::string, Json>> m_keys;  // user → usage → key
  // (owner, key id) → signer → signer's key id → signature
  std::map<std::pair<std::string, std::string>, std::map<std::string, std::map<std::string, std::string>>> m_signatures;
};

}  // namespace diz::testing::homeserver
