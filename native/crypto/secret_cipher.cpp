/*
 * Seals and opens named secrets with a storage key, and checks such a key against its description.
 * Sealing and opening both derive a cipher key and a MAC key from the storage key and the secret's
 * name, so a copy opens only under the name it was sealed with. Sealing encrypts first and takes
 * the MAC of the ciphertext; opening compares the MAC before it decrypts. The key check is an
 * ordinary seal of a fixed plaintext. No state is kept between calls.
 */
#include "crypto/secret_cipher.h"

#include "crypto/secure_random.h"

#include <openssl/core_names.h>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <climits>
#include <memory>

namespace diz::native::crypto {

namespace {

constexpr std::size_t kCipherKeyBytes = 32;
constexpr std::size_t kIvBytes = 16;

const unsigned char* bytesOf(const std::string& s) { return reinterpret_cast<const unsigned char*>(s.data()); }
unsigned char* bytesOf(std::string& s) { return reinterpret_cast<unsigned char*>(s.data()); }

void requireKey(const std::string& key) {
  if (key.size() != kCipherKeyBytes) throw CryptoError("Geheimspeicher: Schlüssel hat nicht 32 Bytes");
}

// The destructor wipes both halves, so they are also cleared when sealSecret or openSecret leaves
// by an exception.
struct DerivedKeys {
  std::string aes;
  std::string hmac;
  ~DerivedKeys() {
    wipe(aes);
    wipe(hmac);
  }
};

DerivedKeys derive(const std::string& key, const std::string& name) {
  requireKey(key);
  // One 64-byte output is cut in two: bytes 0 to 31 are the AES key, bytes 32 to 63 the HMAC key.
  // The order is part of the format; with the halves swapped, existing secrets would no longer
  // open.
  std::string both = hkdfSha256(key, std::string(kCipherKeyBytes, '\0'), name, 2 * kCipherKeyBytes);
  DerivedKeys out{both.substr(0, kCipherKeyBytes), both.substr(kCipherKeyBytes)};
  wipe(both);
  return out;
}

std::string freshIv() {
  std::string iv = secureRandom(kIvBytes);
  // The counter is a 16-byte big-endian number, so byte 8 is the top byte of its low half.
  // Clearing that byte's top bit (0xC3 becomes 0x43) leaves the low half 2^63 blocks to count
  // before it carries into the upper one.
  iv[8] = static_cast<char>(static_cast<unsigned char>(iv[8]) & 0x7F);
  return iv;
}

}  // namespace

std::string hkdfSha256(const std::string& key, const std::string& salt, const std::string& info, std::size_t bytes) {
  std::unique_ptr<EVP_KDF, decltype(&EVP_KDF_free)> kdf(EVP_KDF_fetch(nullptr, "HKDF", nullptr), &EVP_KDF_free);
  // A failed fetch leaves ctx null as well, so the one test below covers both.
  std::unique_ptr<EVP_KDF_CTX, decltype(&EVP_KDF_CTX_free)> ctx(kdf ? EVP_KDF_CTX_new(kdf.get()) : nullptr,
                                                                &EVP_KDF_CTX_free);
  if (!ctx) throw CryptoError("HKDF nicht verfügbar");
  std::string digest = "SHA256";
  // The OSSL_PARAM constructors take non-const pointers, hence the copies. They must outlive the
  // derive call, because params only points at them.
  std::string k = key;
  std::string s = salt;
  std::string i = info;
  // Without a salt HKDF takes one of zero bytes.
  OSSL_PARAM params[5];
  OSSL_PARAM* p = params;
  *p++ = OSSL_PARAM_construct_utf8_string(OSSL_KDF_PARAM_DIGEST, digest.data(), 0);
  *p++ = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_KEY, k.data(), k.size());
  if (!s.empty()) *p++ = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_SALT, s.data(), s.size());
  *p++ = OSSL_PARAM_construct_octet_string(OSSL_KDF_PARAM_INFO, i.data(), i.size());
  *p = OSSL_PARAM_construct_end();
  std::string out(bytes, '\0');
  const int ok = EVP_KDF_derive(ctx.get(), bytesOf(out), out.size(), params);
  // Cleared before the result is looked at, so the key copy is gone on the failure path too.
  wipe(k);
  if (ok != 1) throw CryptoError("HKDF fehlgeschlagen");
  return out;
}

std::string pbkdf2Sha512(const std::string& passphrase, const std::string& salt, int iterations, std::size_t bytes) {
  if (iterations < 1) throw CryptoError("Passphrase: ungültige Zahl der Runden");
  // OpenSSL takes these lengths as int; the check keeps the casts below from truncating.
  if (passphrase.size() > INT_MAX || salt.size() > INT_MAX || bytes > INT_MAX) {
    throw CryptoError("Passphrase: zu lang");
  }
  std::string out(bytes, '\0');
  if (PKCS5_PBKDF2_HMAC(passphrase.data(), static_cast<int>(passphrase.size()), bytesOf(salt),
                        static_cast<int>(salt.size()), iterations, EVP_sha512(), static_cast<int>(bytes),
                        bytesOf(out)) != 1) {
    throw CryptoError("PBKDF2 fehlgeschlagen");
  }
  return out;
}

std::string hmacSha256(const std::string& key, const std::string& data) {
  std::string out(EVP_MAX_MD_SIZE, '\0');
  unsigned int length = 0;
  if (!HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), bytesOf(data), data.size(), bytesOf(out),
            &length)) {
    throw CryptoError("HMAC fehlgeschlagen");
  }
  // The buffer has room for the largest digest; SHA-256 fills 32 bytes of it.
  out.resize(length);
  return out;
}

std::string aes256Ctr(const std::string& key, const std::string& iv, const std::string& data) {
  requireKey(key);
  if (iv.size() != kIvBytes) throw CryptoError("Geheimspeicher: IV hat nicht 16 Bytes");
  if (data.size() > INT_MAX) throw CryptoError("Geheimspeicher: Inhalt zu groß");
  const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  std::string out(data.size(), '\0');
  int written = 0;
  int tail = 0;
  const bool ok =
      ctx && EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_ctr(), nullptr, bytesOf(key), bytesOf(iv)) == 1 &&
      EVP_EncryptUpdate(ctx.get(), bytesOf(out), &written, bytesOf(data), static_cast<int>(data.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), bytesOf(out) + written, &tail) == 1;
  if (!ok) throw CryptoError("AES-CTR fehlgeschlagen");
  return out;
}

SealedSecret sealSecret(const std::string& key, const std::string& name, const std::string& plainText, std::string iv) {
  const DerivedKeys keys = derive(key, name);
  SealedSecret out;
  // A given iv of another length than 16 is refused by aes256Ctr.
  out.iv = iv.empty() ? freshIv() : std::move(iv);
  out.cipherText = aes256Ctr(keys.aes, out.iv, plainText);
  out.mac = hmacSha256(keys.hmac, out.cipherText);
  return out;
}

std::string openSecret(const std::string& key, const std::string& name, const SealedSecret& sealed) {
  const DerivedKeys keys = derive(key, name);
  const std::string mac = hmacSha256(keys.hmac, sealed.cipherText);
  // The length test comes first because CRYPTO_memcmp reads mac.size() bytes from both buffers.
  if (sealed.mac.size() != mac.size() || CRYPTO_memcmp(mac.data(), sealed.mac.data(), mac.size()) != 0) {
    throw SecretMacError("Geheimspeicher: Prüfsumme stimmt nicht (falscher Schlüssel oder beschädigtes Geheimnis)");
  }
  return aes256Ctr(keys.aes, sealed.iv, sealed.cipherText);
}

SealedSecret keyCheck(const std::string& key, std::string iv) {
  return sealSecret(key, std::string(), std::string(kCipherKeyBytes, '\0'), std::move(iv));
}

bool matchesKeyCheck(const std::string& key, const std::string& iv, const std::string& mac) {
  // Must come before keyCheck: an empty iv would make it draw a random one, and another wrong
  // length would throw instead of answering false. A key of the wrong length still throws.
  if (iv.size() != kIvBytes) return false;
  const SealedSecret expected = keyCheck(key, iv);
  return mac.size() == expected.mac.size() && CRYPTO_memcmp(mac.data(), expected.mac.data(), mac.size()) == 0;
}

}  // namespace diz::native::crypto
