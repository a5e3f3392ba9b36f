/*
 * Draws random bytes and clears secret ones through OpenSSL, reporting a failed draw as
 * CryptoError and never as a short or zeroed result.
 */
#include "crypto/secure_random.h"

#include "crypto/crypto_error.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <limits>

namespace diz::native::crypto {

std::string secureRandom(std::size_t count) {
  std::string bytes(count, '\0');
  if (count == 0) return bytes;
  if (count > static_cast<std::size_t>(std::numeric_limits<int>::max()) ||
      RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(count)) != 1) {
    throw CryptoError("Zufallszahlen nicht verfügbar");
  }
  return bytes;
}

void wipe(std::string& bytes) {
  // OPENSSL_cleanse is not optimised away, as a plain memset before release may be.
  if (!bytes.empty()) OPENSSL_cleanse(bytes.data(), bytes.size());
  bytes.clear();
}

}  // namespace diz::native::crypto
