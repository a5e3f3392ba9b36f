/*
 * Turns a downloaded ciphertext and its JSON description into the plain bytes, or throws
 * NativeError. The key, counter block and expected hash are decoded and measured first, then the
 * ciphertext is hashed, and decryption starts only after the hashes agree. Nothing is kept between
 * calls.
 */
#include "exchange/encrypted_file.h"

#include "crypto/base64.h"
#include "event/json_fields.h"
#include "net/json.h"
#include "runtime/native_error.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <array>
#include <memory>
#include <optional>

namespace diz::native {

namespace {

constexpr std::size_t kKeyBytes = 32;
constexpr std::size_t kIvBytes = 16;

// A missing member, broken base64 and a wrong length all end in the same error, told apart only by
// what. A size of 0 would switch the length check off; the calls below all pass a fixed length,
// which OpenSSL relies on because it gets bare pointers.
std::string decoded(const Json& object, const char* key, std::size_t size, const char* what) {
  const std::string* text = jsonString(object, key);
  const auto bytes = text ? crypto::decodeBase64(*text) : std::nullopt;
  if (!bytes || (size != 0 && bytes->size() != size))
    throw NativeError(std::string("Verschlüsselte Medien: ") + what + " fehlt oder ist ungültig");
  return *bytes;
}

}  // namespace

std::string EncryptedFile::decrypt(const Json& description, const std::string& cipherText) {
  const Json* key = jsonObject(description, "key");
  const std::string* alg = key ? jsonString(*key, "alg") : nullptr;
  if (!alg || *alg != "A256CTR") throw NativeError("Verschlüsselte Medien: unbekanntes Verfahren");
  const std::string k = decoded(*key, "k", kKeyBytes, "Schlüssel");
  const std::string iv = decoded(description, "iv", kIvBytes, "Startwert");
  const Json* hashes = jsonObject(description, "hashes");
  // Without "hashes" an empty object is searched, so a description lacking it fails as a missing
  // checksum instead of skipping the check.
  const std::string expected = decoded(hashes ? *hashes : Json::object(), "sha256", SHA256_DIGEST_LENGTH, "Prüfsumme");

  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(cipherText.data()), cipherText.size(), digest.data());
  // Both sides hold 32 bytes here, since decoded() refused any other length.
  if (CRYPTO_memcmp(digest.data(), expected.data(), digest.size()) != 0)
    throw NativeError("Verschlüsselte Medien: Prüfsumme stimmt nicht");

  const std::unique_ptr<EVP_CIPHER_CTX, void (*)(EVP_CIPHER_CTX*)> ctx(EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
  std::string plain(cipherText.size(), '\0');
  int written = 0;
  int last = 0;
  // The && chain stops at the first failing step, including a context that could not be allocated.
  // CTR is a stream mode without padding, so plain needs no room beyond the ciphertext's size.
  const bool ok =
      ctx &&
      EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, reinterpret_cast<const unsigned char*>(k.data()),
                         reinterpret_cast<const unsigned char*>(iv.data())) == 1 &&
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()), &written,
                        reinterpret_cast<const unsigned char*>(cipherText.data()),
                        static_cast<int>(cipherText.size())) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(plain.data()) + written, &last) == 1;
  if (!ok) throw NativeError("Verschlüsselte Medien: Entschlüsselung fehlgeschlagen");
  plain.resize(static_cast<std::size_t>(written) + static_cast<std::size_t>(last));
  return plain;
}

}  // namespace diz::native
