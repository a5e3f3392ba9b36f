#pragma once
// Runs work on a mirror's signing identity; every failure reaches the client as its NativeError.

#include "crypto/cross_signing.h"
#include "crypto/device_encryption.h"
#include "crypto/signing_server.h"
#include "handle/mirror_object.h"
#include "runtime/native_error.h"

#include <exception>
#include <memory>

namespace diz::native {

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

}  // namespace diz::native
