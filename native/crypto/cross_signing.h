// The account's cross-signing identity on one device: made and uploaded (with user-interactive
// auth where the server asks for it), renewed, the own device signed with it, and other devices
// judged by the signatures the server lists. The private keys live in the encrypted store and,
// once a storage key is at hand, in the account's secret storage; they never reach a log line.
#pragma once

#include "crypto/room_key_transport.h"
#include "net/json_fwd.h"

#include <cstddef>
#include <optional>
#include <string>

namespace diz::native::store {
class Database;
}

namespace diz::native::crypto {

class SigningServer;
class SecretStorage;
struct SecretKey;

struct PeerTrust {
  bool verified = false;  // the identity is the own one or signed by the own user-signing key
};

class CrossSigning {
 public:
  CrossSigning(store::Database& db, SigningServer& server, DeviceIdentity ownDevice);

  // A new identity unless this device holds the one the server lists; the own device signed.
  // Answers a status text. CryptoError when the server wants interactive auth or refuses.
  std::string createIdentity();
  // A new identity in place of the old one; secret (password or login token) answers the
  // server's interactive auth, empty: none. Nothing is kept when the upload fails.
  std::string renewIdentity(const std::string& secret);
  // Whether the account has a signing identity on the server: "Signaturidentität FEHLT" when the
  // server lists no valid master key, else whether this device holds its private keys.
  std::string identityStatus();
  // Signs this device with the own self-signing key; nothing when it is signed already.
  void signOwnDevice();
  // Whether the device is cross-signed by its user's identity; none when it is unknown,
  // unsigned, or its identity is not one this device accepts.
  std::optional<PeerTrust> checkPeer(const std::string& userId, const std::string& deviceId);
  // A private key read from secret storage (its secret name and unpadded base64 seed): kept
  // when it fits the key the server lists.
  bool adoptSecret(const std::string& secretName, const std::string& secret);
  // The private keys this device holds, into secret storage under the key; how many.
  std::size_t storeInSecretStorage(SecretStorage& storage, const SecretKey& key);
  // The private keys secret storage holds under the key, each adopted when it fits; how many.
  std::size_t adoptFromSecretStorage(const SecretStorage& storage, const SecretKey& key);

 private:
  Json queryUser(const std::string& userId);
  std::string uploadIdentity(const std::string& secret, const char* made);
  void sign(const Json& ownKeys);

  store::Database& m_db;
  SigningServer& m_server;
  DeviceIdentity m_own;
};

}  // namespace diz::native::crypto
