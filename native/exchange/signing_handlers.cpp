#include "exchange/signing_handlers.h"

#include "crypto/account_data_access.h"
#include "crypto/cross_signing.h"
#include "crypto/cross_signing_store.h"
#include "crypto/device_encryption.h"
#include "crypto/key_backup.h"
#include "crypto/secret_storage.h"
#include "crypto/signing_server.h"
#include "event/matrix_id.h"
#include "exchange/signing_work.h"
#include "handle/mirror_object.h"
#include "net/json.h"
#include "runtime/dispatcher.h"
#include "runtime/native_error.h"
#include "runtime/native_log.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace diz::native {

namespace {

template <class Work>
auto withSigning(const DizSpiegel& handle, Work&& work) {
  return withSigning(handle.as<MirrorObject>(), std::forward<Work>(work));
}

}  // namespace

std::size_t storeSigningKeys(MirrorObject& mirror, crypto::SecretStorage& storage, const crypto::SecretKey& key) {
  return withSigning(mirror, [&](crypto::CrossSigning& s) { return s.storeInSecretStorage(storage, key); });
}

std::size_t adoptSigningKeys(MirrorObject& mirror, const crypto::SecretStorage& storage, const crypto::SecretKey& key) {
  return withSigning(mirror, [&](crypto::CrossSigning& s) { return s.adoptFromSecretStorage(storage, key); });
}

std::string signingIdentityStatus(MirrorObject& mirror) {
  return withSigning(mirror, [](crypto::CrossSigning& s) { return s.identityStatus(); });
}

namespace {

// Moves the keys under the storage's default key; the backup operation it follows has succeeded
// whatever happens here, so a failure is only logged.
template <class Move>
void moveUnderDefaultKey(MirrorObject& mirror, const crypto::SecretStorage& storage, const std::string& recoveryKey,
                         const std::string& what, Move&& move) {
  try {
    if (!mirror.encryption()) return;
    const crypto::SecretKey key = storage.openDefaultKey(recoveryKey);
    nativeLog("Signaturschlüssel " + what + ": " + std::to_string(move(key)));
  } catch (const std::exception& e) {
    nativeLog("Signaturschlüssel nicht " + what + ": " + e.what());
  }
}

// Stored: nothing waits any more.
std::size_t storeSigningKeysNow(MirrorObject& mirror, crypto::SecretStorage& storage, const crypto::SecretKey& key) {
  const std::size_t stored = storeSigningKeys(mirror, storage, key);
  crypto::CrossSigningStore(mirror.db()).setSecretStoragePending(false);
  return stored;
}

}  // namespace

void keepSigningKeysUnder(MirrorObject& mirror, crypto::SecretStorage& storage, const std::string& recoveryKey) {
  moveUnderDefaultKey(mirror, storage, recoveryKey, "im Geheimspeicher abgelegt",
                      [&](const crypto::SecretKey& key) { return storeSigningKeysNow(mirror, storage, key); });
}

void takeSigningKeysFrom(MirrorObject& mirror, crypto::SecretStorage& storage, const std::string& recoveryKey) {
  // Keys this device made while no storage key was open go in; else the stored ones come out.
  if (mirror.encryption() && crypto::CrossSigningStore(mirror.db()).secretStoragePending()) {
    keepSigningKeysUnder(mirror, storage, recoveryKey);
    return;
  }
  moveUnderDefaultKey(mirror, storage, recoveryKey, "aus dem Geheimspeicher übernommen",
                      [&](const crypto::SecretKey& key) { return adoptSigningKeys(mirror, storage, key); });
}

namespace {

// After an identity was made or renewed: its private keys into secret storage at once when a
// storage key is open here, else marked to go in with the next backup setup or restore. The
// identity stands either way.
std::string keepNewIdentity(MirrorObject& mirror, std::string status) {
  crypto::KeyBackup* backup = mirror.backup();
  try {
    if (const std::optional<crypto::SecretKey> key = backup ? backup->openDefaultKey() : std::nullopt) {
      nativeLog("Signaturschlüssel im Geheimspeicher abgelegt: " +
                std::to_string(storeSigningKeysNow(mirror, backup->secrets(), *key)));
      return status;
    }
    nativeLog("Signaturschlüssel vorgemerkt: kein Geheimspeicher-Schlüssel offen");
  } catch (const std::exception& e) {
    nativeLog(std::string("Signaturschlüssel vorgemerkt: ") + e.what());
  }
  try {
    crypto::CrossSigningStore(mirror.db()).setSecretStoragePending(true);
  } catch (const std::exception& e) {
    nativeLog(std::string("Signaturschlüssel nicht vorgemerkt: ") + e.what());
  }
  return status;
}

}  // namespace

namespace {

// Whether the account blocked the user: his id is a key of the account's "m.ignored_user_list",
// read from the home server so that a block made on another device counts at once. The own
// account is never blocked; a list that cannot be read blocks nobody.
bool isBlockedUser(MirrorObject& mirror, const std::string& userId) {
  if (userId == mirror.userId()) return false;
  try {
    const std::optional<Json> list =
        crypto::matrixAccountData(mirror.sharedClient(), mirror.userId())->get("m.ignored_user_list");
    if (!list || !list->is_object()) return false;
    const auto ignored = list->find("ignored_users");
    return ignored != list->end() && ignored->is_object() && ignored->contains(userId);
  } catch (const std::exception& e) {
    nativeLog(std::string("Sperrliste nicht lesbar: ") + e.what());
    return false;
  }
}

}  // namespace

// The dispatcher moves the decoded arguments into the handlers: taken by value, they are not copied.
// NOLINTBEGIN(performance-unnecessary-value-param)
void registerSigningHandlers(Dispatcher& d) {
  d.registerHandler<87>([](DizSpiegel m) -> Text {
    return keepNewIdentity(m.as<MirrorObject>(),
                           withSigning(m, [](crypto::CrossSigning& s) { return s.createIdentity(); }));
  });
  d.registerHandler<85>([](DizSpiegel m) -> Text {
    return keepNewIdentity(m.as<MirrorObject>(),
                           withSigning(m, [](crypto::CrossSigning& s) { return s.renewIdentity({}); }));
  });
  d.registerHandler<86>([](DizSpiegel m, Text secret) -> Text {
    return keepNewIdentity(m.as<MirrorObject>(),
                           withSigning(m, [&secret](crypto::CrossSigning& s) { return s.renewIdentity(secret); }));
  });
  d.registerHandler<88>([](DizSpiegel m) -> Unit {
    return withSigning(m, [](crypto::CrossSigning& s) {
      s.signOwnDevice();
      return Unit{};
    });
  });
  d.registerHandler<46>([](DizSpiegel m, Text userId, Text deviceId) -> Opt<VaultPeerCheck> {
    requireUserId(userId);
    if (deviceId.empty()) throw NativeError("Geräte-ID fehlt");
    return withSigning(m, [&](crypto::CrossSigning& s) -> Opt<VaultPeerCheck> {
      const std::optional<crypto::PeerTrust> trust = s.checkPeer(userId, deviceId);
      if (!trust) return std::nullopt;
      return VaultPeerCheck{true, isBlockedUser(m.as<MirrorObject>(), userId), trust->verified};
    });
  });
}
// NOLINTEND(performance-unnecessary-value-param)

}  // namespace diz::native
