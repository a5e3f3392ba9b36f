// The device encryption's tables in the account's encrypted store: the pickled Olm account (one
// per device), the Olm sessions by the other device's curve25519 key, the verified device keys
// of tracked users and whether their list is outdated. Pickles are encrypted by libolm with the
// pickle key; the store itself is encrypted too. Every call holds the database lock.
#pragma once

#include "crypto/room_key_transport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace diz::native::store {
class Database;
}

namespace diz::native::crypto {

struct StoredAccount {
  std::string deviceId;
  std::string pickle;
  bool keysUploaded = false;
};

struct StoredSession {
  std::string sessionId;
  std::string pickle;
};

class CryptoStore {
 public:
  explicit CryptoStore(store::Database& db);  // creates the tables when missing

  std::optional<StoredAccount> account();
  // Replaces the account of another device together with that device's sessions.
  void saveAccount(const std::string& deviceId, const std::string& pickle);
  void setKeysUploaded();

  // Most recently used first.
  std::vector<StoredSession> sessions(const std::string& theirKey);
  // Stores the session and marks it as the most recently used one of that key.
  void saveSession(const std::string& theirKey, const StoredSession& session);

  std::vector<DeviceIdentity> devices(const std::string& userId);
  std::optional<DeviceIdentity> deviceByCurveKey(const std::string& userId, const std::string& curve25519);
  void replaceDevices(const std::string& userId, const std::vector<DeviceIdentity>& devices);

  // Users whose device list is known: tracked and not outdated.
  bool isCurrent(const std::string& userId);
  bool isTracked(const std::string& userId);
  void markOutdated(const std::string& userId);  // only users already tracked
  void forget(const std::string& userId);        // the user shares no room any more
  std::vector<std::string> outdatedUsers();

  store::Database& db() { return m_db; }

 private:
  store::Database& m_db;
};

}  // namespace diz::native::crypto
