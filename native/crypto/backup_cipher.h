// The session data of m.megolm_backup.v1.curve25519-aes-sha2 over libolm's PK encryption: each
// backed-up session is encrypted to the backup's curve25519 public key ({"ciphertext",
// "ephemeral", "mac"}); only the holder of the private key reads it back.
#pragma once

#include "crypto/crypto_error.h"
#include "net/json_fwd.h"

#include <string>

namespace diz::native::crypto {

inline constexpr const char* kBackupAlgorithm = "m.megolm_backup.v1.curve25519-aes-sha2";

class BackupCipherError : public CryptoError {
 public:
  using CryptoError::CryptoError;
};

// The unpadded base64 curve25519 public key of a 32-byte private key.
std::string backupPublicKey(const std::string& privateKey);
// A fresh private key.
std::string newBackupPrivateKey();

Json sealForBackup(const std::string& publicKey, const std::string& plainText);
// BackupCipherError for data another key sealed or that was changed.
std::string openFromBackup(const std::string& privateKey, const Json& sessionData);

}  // namespace diz::native::crypto
