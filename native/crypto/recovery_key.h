// The text form of a 32-byte secret-storage key that users write down: the bytes 0x8B 0x01, the
// key and a parity byte (XOR of all before it), in base58 and in groups of four characters.
#pragma once

#include "crypto/crypto_error.h"

#include <string>

namespace diz::native::crypto {

class RecoveryKeyError : public CryptoError {
 public:
  using CryptoError::CryptoError;
};

inline constexpr std::size_t kRecoveryKeyBytes = 32;

// The grouped text of the 32 key bytes; CryptoError for another length.
std::string encodeRecoveryKey(const std::string& key);
// The 32 key bytes; white space anywhere is ignored. RecoveryKeyError for a character outside
// base58, a wrong length, prefix or parity byte.
std::string decodeRecoveryKey(const std::string& text);
// Whether the text decodes as a recovery key (and not as a passphrase, say).
bool isRecoveryKey(const std::string& text);

}  // namespace diz::native::crypto
