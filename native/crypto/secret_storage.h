// Secrets kept encrypted in the account's data (m.secret_storage.v1.aes-hmac-sha2): a key is
// described by m.secret_storage.key.<id> (its algorithm, the iv and mac that check it, and how
// a passphrase becomes it), the default key is named by m.secret_storage.default_key, and each
// secret is an account-data event of its own name holding {"encrypted": {keyId: {iv,
// ciphertext, mac}}}. One secret may be kept under several keys. Every call asks the server.
#pragma once

#include "crypto/crypto_error.h"
#include "net/json_fwd.h"

#include <memory>
#include <optional>
#include <string>

namespace diz::native::crypto {

class AccountDataAccess;

inline constexpr const char* kSecretStorageAlgorithm = "m.secret_storage.v1.aes-hmac-sha2";
inline constexpr const char* kDefaultKeyType = "m.secret_storage.default_key";
inline constexpr const char* kKeyTypePrefix = "m.secret_storage.key.";

// No default key, a key of another algorithm, a key that does not match its description, or a
// secret stored in a form that cannot be read. The text says which, in words for the user.
class SecretStorageError : public CryptoError {
 public:
  using CryptoError::CryptoError;
};

// How a passphrase becomes the key (m.pbkdf2 with PBKDF2-SHA-512).
struct PassphraseInfo {
  std::string salt;
  int iterations = 0;
  int bits = 256;
};
// A fresh salt and the iteration count new passphrase keys get.
PassphraseInfo newPassphraseInfo();
// The key bytes of the passphrase; CryptoError for a description it cannot derive from.
std::string keyFromPassphrase(const std::string& passphrase, const PassphraseInfo& info);

// A storage key with its id; the bytes are cleared when it goes.
struct SecretKey {
  std::string id;
  std::string bytes;  // 32
  SecretKey() = default;
  SecretKey(std::string keyId, std::string keyBytes) : id(std::move(keyId)), bytes(std::move(keyBytes)) {}
  SecretKey(const SecretKey&) = default;
  SecretKey(SecretKey&&) = default;
  SecretKey& operator=(const SecretKey&) = default;
  SecretKey& operator=(SecretKey&&) = default;
  ~SecretKey();
};

// What dropping a secret's copies under older keys did.
enum class OldCopies {
  none,        // there were none (or no secret at all)
  dropped,     // they are gone; the copy under the kept key stays
  keptAsLast,  // there is no copy under the kept key, so the old ones stay: nothing is lost
};

class SecretStorage {
 public:
  explicit SecretStorage(std::shared_ptr<AccountDataAccess> data);

  std::optional<std::string> defaultKeyId() const;
  // The description m.secret_storage.key.<id>; none when there is none.
  std::optional<Json> keyDescription(const std::string& keyId) const;

  // Writes the description of a new key under a fresh id (not yet the default) and answers it.
  SecretKey addKey(std::string keyBytes, const std::optional<PassphraseInfo>& passphrase = std::nullopt);
  void setDefaultKey(const std::string& keyId);

  // The key from what the user holds: a recovery key, or a passphrase where the description
  // names m.pbkdf2. SecretStorageError when there is no such key, it is of another algorithm or
  // the text does not open it (its MAC check fails).
  SecretKey openKey(const std::string& keyId, const std::string& recoveryKeyOrPassphrase) const;
  SecretKey openDefaultKey(const std::string& recoveryKeyOrPassphrase) const;
  // Whether the bytes are the key the description belongs to.
  bool matches(const std::string& keyId, const std::string& keyBytes) const;

  // Keeps the secret under the key (checked first), beside its copies under other keys.
  void store(const std::string& name, const std::string& secret, const SecretKey& key);
  // None when the secret or its copy under this key does not exist; SecretStorageError when
  // the key does not match or the copy does not decrypt (never a garbled text).
  std::optional<std::string> read(const std::string& name, const SecretKey& key) const;
  // Drops the copies of the secret under every key but this one, unless that would leave none.
  OldCopies keepOnly(const std::string& name, const std::string& keyId);

 private:
  std::shared_ptr<AccountDataAccess> m_data;
};

}  // namespace diz::native::crypto
