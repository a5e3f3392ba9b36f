/*
 * Derives the 32-byte key for pickling libolm objects from the store key; the same store key gives
 * the same result, so earlier pickles stay readable.
 */
#include "crypto/pickle_key.h"

#include "crypto/crypto_error.h"
#include "crypto/secret_cipher.h"

namespace diz::native::crypto {

namespace {
// Changing this text changes the derived key, and existing pickles no longer open.
constexpr const char* kInfo = "diz_matrix olm pickle key";
constexpr std::size_t kKeyBytes = 32;
}  // namespace

std::string derivePickleKey(const std::string& storeKey) {
  if (storeKey.empty()) throw CryptoError("Schlüssel des Gerätekontos: Speicherschlüssel fehlt");
  try {
    return hkdfSha256(storeKey, {}, kInfo, kKeyBytes);
  } catch (const CryptoError&) {
    throw CryptoError("Schlüssel des Gerätekontos nicht ableitbar");
  }
}

}  // namespace diz::native::crypto
