// The server-side key backup of one mirror (m.megolm_backup.v1.curve25519-aes-sha2) and the
// secret storage it lives in: one recovery key opens the secret storage's default key, which
// holds the backup's private key as the secret m.megolm_backup.v1, so the same text restores
// the room keys and reads every other stored secret. Setting up makes a new backup version
// and a new default key; the sessions this device holds go up in batches, the new ones after
// each sync cycle. Every call asks the server; a failure leaves what was there before.
#pragma once

#include "crypto/backup_store.h"
#include "crypto/backup_tuning.h"
#include "crypto/secret_storage.h"
#include "runtime/native_types.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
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
  // The ids of the rooms the account knows, for a backup fetched room by room.
  void setRoomIds(std::function<std::vector<std::string>()> rooms);
  void setTuning(const BackupTuning& tuning);

  SecretStorage& secrets() { return m_secrets; }

  bool existsOnServer();
  DizSicherungsStand state();
  // Contains "FEHLT" without a backup on the server and "unvollstaendig" while sessions wait.
  std::string statusText();
  // A new version and a new default key: from the passphrase (m.pbkdf2) or random. Every secret
  // the storage key open on this device reads is stored under the new key as well; the default
  // moves last. Answers the key's recovery-key text and the version it replaced once the version
  // and the keys are set up: the sessions go up after the next sync cycles.
  BackupSetupResult setUp(const std::optional<std::string>& passphrase);
  // Every session of the current version, read with the recovery key (room by room when the
  // whole answer would pass the limit); answers how many were taken. Nothing is kept when the
  // key does not open the backup.
  std::uint32_t restore(const std::string& recoveryKey);
  // The backup (and the secrets the old secret opens) moved under a new default key made from
  // the new secret: a recovery key as it is, anything else as a passphrase.
  void moveToNewKey(const std::string& oldSecret, const std::string& newSecret);
  // Deletes the replaced version and drops the copies under older keys of the backup's secret
  // and of the vault rings of these rooms. A secret with no copy under the current key keeps
  // its old ones: answers how many rings were kept so, not moved.
  std::uint32_t retire(const std::string& replacedVersion, const std::vector<std::string>& ringRoomIds);
  void storeSecret(const std::string& recoveryKey, const std::string& name, const std::string& secret);
  std::optional<std::string> readSecret(const std::string& recoveryKey, const std::string& name);
  // The storage key this device opened or made last, while it is still the default; none when
  // the device holds none (another device moved the default, or the process started since).
  std::optional<SecretKey> openDefaultKey();

  // Uploads what waits, in batches; answers how many went. Never throws: a failure is logged and
  // the rest waits for the next call; a version the server no longer takes ends the uploading.
  // Skipped while a setup or restore runs.
  std::uint32_t uploadPending();

 private:
  struct ServerVersion {
    std::string version;
    std::string algorithm;
    std::string publicKey;
    std::int64_t count = 0;
  };
  std::optional<ServerVersion> currentVersion() const;
  std::string backupKeyFrom(const SecretKey& key, const ServerVersion& server) const;
  std::uint32_t uploadLocked();
  Json sessionData(const StoredInbound& session, const std::string& publicKey) const;
  std::vector<std::string> carriedSecretNames() const;
  Json fetchKeys(const ServerVersion& server) const;
  Json fetchKeysByRoom(const ServerVersion& server) const;
  void keepOpen(const SecretKey& key);
  void carrySecrets(const SecretKey& from, const SecretKey& to, const char* what);

  store::Database& m_db;
  std::shared_ptr<net::MatrixClient> m_client;
  std::string m_userId;
  RoomEncryption& m_rooms;
  SecretStorage m_secrets;
  BackupStore m_store;
  std::function<std::vector<std::string>()> m_secretNames;
  std::function<std::vector<std::string>()> m_roomIds;
  BackupTuning m_tuning;
  std::mutex m_lock;  // one setup, restore or upload at a time
  std::mutex m_openLock;
  std::optional<SecretKey> m_open;     // under m_openLock
  std::set<std::string> m_unreadable;  // sessions left out of the uploads; under m_lock
};

}  // namespace diz::native::crypto
