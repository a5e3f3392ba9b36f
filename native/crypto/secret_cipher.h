// The cipher of m.secret_storage.v1.aes-hmac-sha2 over OpenSSL: from the 32-byte storage key,
// HKDF-SHA-256 (32 zero bytes as salt, the secret's name as info) gives an AES-256-CTR key and
// an HMAC-SHA-256 key; the MAC is taken over the ciphertext. A key is checked against its
// description by encrypting 32 zero bytes under the empty name. Passphrases become keys through
// PBKDF2-SHA-512 (m.pbkdf2).
#pragma once

#include "crypto/crypto_error.h"

#include <string>

namespace diz::native::crypto {

// The MAC does not match: another key, or a damaged or forged secret.
class SecretMacError : public CryptoError {
 public:
  using CryptoError::CryptoError;
};

// Raw bytes, not yet base64.
struct SealedSecret {
  std::string iv;  // 16 bytes
  std::string cipherText;
  std::string mac;  // 32 bytes
};

// iv: 16 bytes; empty makes a random one (with bit 63 cleared, as the counter wants).
SealedSecret sealSecret(const std::string& key, const std::string& name, const std::string& plainText,
                        std::string iv = {});
// SecretMacError when the MAC does not match; the plaintext is never produced then.
std::string openSecret(const std::string& key, const std::string& name, const SealedSecret& sealed);

// The "iv" and "mac" of a key description: 32 zero bytes sealed under the empty name.
SealedSecret keyCheck(const std::string& key, std::string iv = {});
// Whether the description's iv and mac belong to this key (a constant-time compare).
bool matchesKeyCheck(const std::string& key, const std::string& iv, const std::string& mac);

std::string pbkdf2Sha512(const std::string& passphrase, const std::string& salt, int iterations, std::size_t bytes);
// HKDF-SHA-256 of the key material with the given salt (none when empty) and info.
std::string hkdfSha256(const std::string& key, const std::string& salt, const std::string& info, std::size_t bytes);
std::string hmacSha256(const std::string& key, const std::string& data);
// AES-256-CTR, the same call both ways.
std::string aes256Ctr(const std::string& key, const std::string& iv, const std::string& data);

}  // namespace diz::native::crypto
