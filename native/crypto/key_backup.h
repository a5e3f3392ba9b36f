// The server-side key backup of one mirror (m.megolm_backup.v1.curve25519-aes-sha2) and the
// secret storage it lives in: one recovery key opens the secret storage's default key, which
// holds the backup's private key as the secret m.megolm_backup.v1, so the same text restores
// the room keys and reads every other stored secret. Setting up makes a new backup version
// and a new default key; the sessions this device holds go up in batches, the new ones after
// each sync cycle. Every call asks the server; a failure leaves what was there before.
#pragma once

#include "crypto/backup_store.h"
#include "crypto/secret_storage.h"
#include "runtime/native_types.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace diz::native::net {
class MatrixClient;
}
namespace diz::native::store {
class Database;
}

namespace diz::native::crypto {

class RoomEncryption;

inline constexpr const char* kBackupSecretName = "m.megolm_backup.v1";
inline constexpr const char* kVaultSecretPrefix = "com.diz.vault.";

class KeyBackup {
 public:
  KeyBackup(store::Database& db, std::shared_ptr<net::MatrixClient> client, std::string userId, RoomEncryption& rooms);

  // The names of further secrets a move to a new key carries over (the vault rings, say);
  // empty: only the backup's and the cross-signing keys.
  void setSecretNames(std::function<std::vector<std::string>()> names);

  SecretStorage& secrets() { return m_secrets; }

  bool existsOnServer();
  DizSicherungsStand state();
  // Contains "FEHLT" without a backup on the server and "unvollstaendig" while sessions wait.
  std::string statusText();
  // A new version and a new default key: from the passphrase (m.pbkdf2) or random. Answers the
  // key's recovery-key text and the version it replaced.
  BackupSetupResult setUp(const std::optional<std::string>& passphrase);
  // Every session of the current version, read with the recovery key; answers how many were
  // taken. Nothing is kept when the key does not open the backup.
  std::uint32_t restore(const std::string& recoveryKey);
  // The backup (and the secrets the old secret opens) moved under a new default key made from
  // the new secret: a recovery key as it is, anything else as a passphrase.
  void moveToNewKey(const std::string& oldSecret, const std::string& newSecret);
  // Deletes the replaced version and drops the copies under older keys of the vault rings of
  // these rooms; answers how many rings lost an old copy.
  std::uint32_t retire(const std::string& replacedVersion, const std::vector<std::string>& ringRoomIds);
  void storeSecret(const std::string& recoveryKey, const std::string& name, const std::string& secret);
  std::optional<std::string> readSecret(const std::string& recoveryKey, const std::string& name);

  // Uploads what waits, in batches; answers how many went. Never throws: a failure is logged and
  // the rest waits for the next call; a version the server no longer takes ends the uploading.
  // Skipped while a setup or restore runs.
  std::uint32_t uploadPending();

 private:
  struct ServerVersion {
    std::string version;
    std::string algorithm;
    std::string publicKey;
  };
  std::optional<ServerVersion> currentVersion() const;
  std::string backupKeyFrom(const SecretKey& key, const ServerVersion& server) const;
  std::uint32_t uploadLocked();
  Json sessionData(const StoredInbound& session, const std::string& publicKey) const;
  std::vector<std::string> carriedSecretNames() const;

  store::Database& m_db;
  std::shared_ptr<net::MatrixClient> m_client;
  std::string m_userId;
  RoomEncryption& m_rooms;
  SecretStorage m_secrets;
  BackupStore m_store;
  std::function<std::vector<std::string>()> m_secretNames;
  std::mutex m_lock;  // one setup, restore or upload at a time
};

}  // namespace diz::native::crypto
