#include "exchange/signing_handlers.h"

#include "crypto/cross_signing.h"
#include "crypto/device_encryption.h"
#include "crypto/secret_storage.h"
#include "crypto/signing_server.h"
#include "event/matrix_id.h"
#include "handle/mirror_object.h"
#include "runtime/dispatcher.h"
#include "runtime/native_error.h"
#include "runtime/native_log.h"

#include <exception>
#include <memory>
#include <string>
#include <utility>

namespace diz::native {

namespace {

// Runs work on the mirror's identity; every failure reaches the client as its NativeError.
template <class Work>
auto withSigning(MirrorObject& mirror, Work&& work) {
  crypto::DeviceEncryption* encryption = mirror.encryption();
  if (!encryption) throw NativeError("Verschlüsselung ist in diesem Spiegel nicht verfügbar");
  const std::unique_ptr<crypto::SigningServer> server = crypto::matrixSigningServer(mirror.client());
  crypto::CrossSigning signing(mirror.db(), *server, encryption->ownDevice());
  try {
    return work(signing);
  } catch (const NativeError&) {
    throw;
  } catch (const std::exception& e) {
    throw NativeError(e.what());
  }
}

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

}  // namespace

void keepSigningKeysUnder(MirrorObject& mirror, crypto::SecretStorage& storage, const std::string& recoveryKey) {
  moveUnderDefaultKey(mirror, storage, recoveryKey, "im Geheimspeicher abgelegt",
                      [&](const crypto::SecretKey& key) { return storeSigningKeys(mirror, storage, key); });
}

void takeSigningKeysFrom(MirrorObject& mirror, const crypto::SecretStorage& storage, const std::string& recoveryKey) {
  moveUnderDefaultKey(mirror, storage, recoveryKey, "aus dem Geheimspeicher übernommen",
                      [&](const crypto::SecretKey& key) { return adoptSigningKeys(mirror, storage, key); });
}

// The dispatcher moves the decoded arguments into the handlers: taken by value, they are not copied.
// NOLINTBEGIN(performance-unnecessary-value-param)
void registerSigningHandlers(Dispatcher& d) {
  d.registerHandler<87>(
      [](DizSpiegel m) -> Text { return withSigning(m, [](crypto::CrossSigning& s) { return s.createIdentity(); }); });
  d.registerHandler<85>(
      [](DizSpiegel m) -> Text { return withSigning(m, [](crypto::CrossSigning& s) { return s.renewIdentity({}); }); });
  d.registerHandler<86>([](DizSpiegel m, Text secret) -> Text {
    return withSigning(m, [&secret](crypto::CrossSigning& s) { return s.renewIdentity(secret); });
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
      return VaultPeerCheck{true, false, trust->verified};
    });
  });
}
// NOLINTEND(performance-unnecessary-value-param)

}  // namespace diz::native
