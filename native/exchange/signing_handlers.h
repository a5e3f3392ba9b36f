// The cross-signing operations on a mirror's account: 87 and 85/86 make or renew the signing
// identity, 88 signs the own device, 46 judges another device by its cross-signatures.
#pragma once

#include <cstddef>
#include <string>

namespace diz::native {

class Dispatcher;
class MirrorObject;
namespace crypto {
class SecretStorage;
struct SecretKey;
}  // namespace crypto

void registerSigningHandlers(Dispatcher& dispatcher);

// For the secret-storage operations: the mirror's private signing keys into secret storage under
// the key (after a new storage key was made), and back from it (after the user gave the
// recovery key on another device); how many keys. NativeError on failure.
std::size_t storeSigningKeys(MirrorObject& mirror, crypto::SecretStorage& storage, const crypto::SecretKey& key);
std::size_t adoptSigningKeys(MirrorObject& mirror, const crypto::SecretStorage& storage, const crypto::SecretKey& key);
// The same under the default key that the recovery key (or passphrase) opens, for the backup's
// setup and restore, which succeed whatever happens here: a failure is only logged.
void keepSigningKeysUnder(MirrorObject& mirror, crypto::SecretStorage& storage, const std::string& recoveryKey);
// Keys made here while no storage key was open go in instead of coming out.
void takeSigningKeysFrom(MirrorObject& mirror, crypto::SecretStorage& storage, const std::string& recoveryKey);
// The account's signing identity as a status line; NativeError when it cannot be read.
std::string signingIdentityStatus(MirrorObject& mirror);

}  // namespace diz::native
