/*
 * Encrypts a whole attachment in memory, hashes the result and packs key, counter block and hash
 * into the JSON description. The digest covers the finished ciphertext, so it has to follow the
 * last cipher call. The description holds the key in readable form and must itself travel
 * encrypted.
 */
#include "crypto/attachment_encryption.h"

#include "crypto/base64.h"
#include "crypto/megolm_session.h"
#include "crypto/secure_random.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <memory>

namespace diz::native::crypto {

EncryptedAttachment AttachmentEncryption::encrypt(const std::string& plainText) {
  std::string key = secureRandom(32);
  // The low half of the counter block starts at zero, so the counter cannot wrap.
  std::string iv = secureRandom(8) + std::string(8, '\0');
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  EncryptedAttachment out;
  // CTR adds no padding: 100 bytes in give 100 bytes out, and the final call writes nothing more.
  out.cipherText.resize(plainText.size());
  int written = 0;
  int tail = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  const bool ok =
      ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, k, v) == 1 &&
      EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.cipherText.data()), &written,
                        reinterpret_cast<const unsigned char*>(plainText.data()),
                        static_cast<int>(plainText.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.cipherText.data()) + written, &tail) == 1;
  if (!ok) {
    OPENSSL_cleanse(key.data(), key.size());
    throw MegolmError("Anhang verschlüsseln fehlgeschlagen");
  }
  std::string digest(SHA256_DIGEST_LENGTH, '\0');
  SHA256(reinterpret_cast<const unsigned char*>(out.cipherText.data()), out.cipherText.size(),
         reinterpret_cast<unsigned char*>(digest.data()));
  // JSON web keys want "k" in the URL-safe alphabet, unlike "iv" and the hash. Unpadded, the
  // 32-byte key becomes 43 characters.
  out.description = Json{{"v", "v2"},
                         {"key",
                          {{"kty", "oct"},
                           {"key_ops", Json::array({"encrypt", "decrypt"})},
                           {"alg", "A256CTR"},
                           {"k", urlSafeUnpaddedBase64(key)},
                           {"ext", true}}},
                         {"iv", unpaddedBase64(iv)},
                         {"hashes", {{"sha256", unpaddedBase64(digest)}}}};
  // Wipes the raw key only now, because the description above is built from it.
  OPENSSL_cleanse(key.data(), key.size());
  return out;
}

}  // namespace diz::native::crypto
