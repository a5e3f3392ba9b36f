// The cross-signing tables of the account's encrypted store: the private keys of the own
// identity (their seeds, which never leave the store but for secret storage), whether they still
// wait to go into secret storage, and the master key first seen for each other user. Every call
// holds the database lock.
#pragma once

#include "crypto/signing_key.h"

#include <optional>
#include <string>

namespace diz::native::store {
class Database;
}

namespace diz::native::crypto {

struct OwnIdentity {
  SigningKey master;
  SigningKey selfSigning;
  SigningKey userSigning;
};

class CrossSigningStore {
 public:
  explicit CrossSigningStore(store::Database& db);  // creates the tables when missing

  // The own private key of that usage; none when this device holds none.
  std::optional<SigningKey> key(const std::string& usage);
  std::string publicKey(const std::string& usage);  // empty when none
  // All three at once, or none of them.
  void replaceIdentity(const OwnIdentity& identity);
  void keepKey(const std::string& usage, const SigningKey& key);
  // Whether the private keys still wait to go into secret storage (no storage key was open
  // when they were made).
  bool secretStoragePending();
  void setSecretStoragePending(bool pending);

  std::string pinnedMaster(const std::string& userId);  // empty when never seen
  void pinMaster(const std::string& userId, const std::string& master);

 private:
  void write(const std::string& usage, const SigningKey& key);

  store::Database& m_db;
};

}  // namespace diz::native::crypto
