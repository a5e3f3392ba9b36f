// What this device keeps of the server-side key backup (tables backup_*): the backup version it
// uploads to with its key pair (the private key sealed with a key derived from the store's
// pickle key), and which inbound sessions went into that version from which index on.
#pragma once

#include "crypto/megolm_store.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace diz::native::store {
class Database;
}

namespace diz::native::crypto {

struct LocalBackupKey {
  std::string version;
  std::string publicKey;
  std::string privateKey;  // 32 bytes
};

class BackupStore {
 public:
  BackupStore(store::Database& db, const std::string& pickleKey);

  std::optional<LocalBackupKey> key() const;
  // Another version than before starts with no session uploaded.
  void setKey(const LocalBackupKey& key);
  void dropKey();

  // Inbound sessions not yet in the backup, or only from a later index than now held.
  std::vector<StoredInbound> pending(std::size_t limit) const;
  std::size_t pendingCount() const;
  std::size_t uploadedCount() const;
  void markUploaded(const std::vector<StoredInbound>& sessions);

 private:
  store::Database& m_db;
  std::string m_sealKey;
};

}  // namespace diz::native::crypto
