/*
 * Persists the state of the device encryption: the own account, the Olm sessions, the known
 * devices of each user and whether those device lists are current. Account and sessions belong
 * together and are dropped together when the device ID changes. A user's list moves through three
 * states: untracked, current after replaceDevices, and outdated after markOutdated, until it is
 * replaced again or forgotten. Changes that span several statements run in a transaction, so
 * readers of the tables do not meet half of them.
 */
#include "crypto/crypto_store.h"

#include "store/database.h"

#include <mutex>

namespace diz::native::crypto {

namespace {
// The check on id limits crypto_account to one row. last_used is a running number for the order of
// use, not a time.
constexpr const char* kSchema = R"sql(
CREATE TABLE IF NOT EXISTS crypto_account (
  id INTEGER PRIMARY KEY CHECK (id = 1), device_id TEXT NOT NULL, pickle TEXT NOT NULL,
  keys_uploaded INTEGER NOT NULL DEFAULT 0);
CREATE TABLE IF NOT EXISTS crypto_olm_sessions (
  their_key TEXT NOT NULL, session_id TEXT NOT NULL, pickle TEXT NOT NULL, last_used INTEGER NOT NULL,
  PRIMARY KEY (their_key, session_id));
CREATE TABLE IF NOT EXISTS crypto_devices (
  user_id TEXT NOT NULL, device_id TEXT NOT NULL, curve25519 TEXT NOT NULL, ed25519 TEXT NOT NULL,
  PRIMARY KEY (user_id, device_id));
CREATE TABLE IF NOT EXISTS crypto_tracked_users (user_id TEXT PRIMARY KEY, outdated INTEGER NOT NULL);
)sql";
}  // namespace

CryptoStore::CryptoStore(store::Database& db) : m_db(db) {
  store::Transaction tx(m_db);
  m_db.exec(kSchema);
  tx.commit();
}

std::optional<StoredAccount> CryptoStore::account() {
  auto q = m_db.statement("SELECT device_id, pickle, keys_uploaded FROM crypto_account WHERE id = 1");
  if (!q->step()) return std::nullopt;
  return StoredAccount{q->text(0), q->text(1), q->integer(2) != 0};
}

// Saves the pickle for the same device and keeps its uploaded flag. With another device ID the old
// account and its sessions go first, because the sessions were made with the old account's keys;
// the flag then starts at 0, so the new keys still count as not uploaded.
void CryptoStore::saveAccount(const std::string& deviceId, const std::string& pickle) {
  store::Transaction tx(m_db);
  const std::optional<StoredAccount> old = account();
  if (old && old->deviceId != deviceId) {
    m_db.exec("DELETE FROM crypto_account; DELETE FROM crypto_olm_sessions;");
  }
  m_db.statement("INSERT OR REPLACE INTO crypto_account (id, device_id, pickle, keys_uploaded) VALUES (1, ?1, ?2, ?3)")
      ->bind(1, deviceId)
      .bind(2, pickle)
      .bindFlag(3, old && old->deviceId == deviceId && old->keysUploaded)
      .run();
  tx.commit();
}

void CryptoStore::setKeysUploaded() {
  // Without a stored account this updates no row, so saveAccount has to come first.
  m_db.statement("UPDATE crypto_account SET keys_uploaded = 1 WHERE id = 1")->run();
}

// The session saved last comes first, so a caller can prefer it; an unknown key gives an empty
// list.
std::vector<StoredSession> CryptoStore::sessions(const std::string& theirKey) {
  std::vector<StoredSession> out;
  auto q =
      m_db.statement("SELECT session_id, pickle FROM crypto_olm_sessions WHERE their_key = ?1 ORDER BY last_used DESC");
  q->bind(1, theirKey);
  while (q->step()) out.push_back(StoredSession{q->text(0), q->text(1)});
  return out;
}

void CryptoStore::saveSession(const std::string& theirKey, const StoredSession& session) {
  // Held over both statements, so that no other thread can take the same number between reading
  // the maximum and writing it.
  std::lock_guard lock(m_db.lock());
  std::int64_t next = 1;
  {
    // One more than the highest number in the whole table: after 4 and 7 comes 8, and an empty
    // table starts at 1. Saving a session again therefore moves it to the front of its list.
    auto q = m_db.statement("SELECT coalesce(max(last_used), 0) + 1 FROM crypto_olm_sessions");
    if (q->step()) next = q->integer(0);
  }
  m_db.statement(
          "INSERT OR REPLACE INTO crypto_olm_sessions (their_key, session_id, pickle, last_used)"
          " VALUES (?1, ?2, ?3, ?4)")
      ->bind(1, theirKey)
      .bind(2, session.sessionId)
      .bind(3, session.pickle)
      .bind(4, next)
      .run();
}

std::vector<DeviceIdentity> CryptoStore::devices(const std::string& userId) {
  std::vector<DeviceIdentity> out;
  auto q =
      m_db.statement("SELECT device_id, curve25519, ed25519 FROM crypto_devices WHERE user_id = ?1 ORDER BY device_id");
  q->bind(1, userId);
  while (q->step()) out.push_back(DeviceIdentity{userId, q->text(0), q->text(1), q->text(2)});
  return out;
}

std::optional<DeviceIdentity> CryptoStore::deviceByCurveKey(const std::string& userId, const std::string& curve25519) {
  auto q = m_db.statement("SELECT device_id, ed25519 FROM crypto_devices WHERE user_id = ?1 AND curve25519 = ?2");
  q->bind(1, userId).bind(2, curve25519);
  if (!q->step()) return std::nullopt;
  return DeviceIdentity{userId, q->text(0), curve25519, q->text(1)};
}

// The new list takes the place of the old one, so devices missing from it disappear. An empty list
// is valid: the user is then tracked and current, with no devices. If a device ID occurs twice,
// the later entry stays.
void CryptoStore::replaceDevices(const std::string& userId, const std::vector<DeviceIdentity>& devices) {
  store::Transaction tx(m_db);
  m_db.statement("DELETE FROM crypto_devices WHERE user_id = ?1")->bind(1, userId).run();
  for (const DeviceIdentity& d : devices) {
    m_db.statement(
            "INSERT OR REPLACE INTO crypto_devices (user_id, device_id, curve25519, ed25519) VALUES (?1, ?2, ?3, ?4)")
        ->bind(1, userId)
        .bind(2, d.deviceId)
        .bind(3, d.curve25519)
        .bind(4, d.ed25519)
        .run();
  }
  // Part of the same transaction, so a user never counts as current with a list only half written.
  m_db.statement("INSERT OR REPLACE INTO crypto_tracked_users (user_id, outdated) VALUES (?1, 0)")
      ->bind(1, userId)
      .run();
  tx.commit();
}

bool CryptoStore::isCurrent(const std::string& userId) {
  auto q = m_db.statement("SELECT outdated FROM crypto_tracked_users WHERE user_id = ?1");
  q->bind(1, userId);
  // An untracked user has no row and so is not current either; isTracked tells the two cases
  // apart.
  return q->step() && q->integer(0) == 0;
}

bool CryptoStore::isTracked(const std::string& userId) {
  auto q = m_db.statement("SELECT 1 FROM crypto_tracked_users WHERE user_id = ?1");
  q->bind(1, userId);
  return q->step();
}

void CryptoStore::markOutdated(const std::string& userId) {
  // An update rather than an insert, so a change reported for a user nobody tracks does not start
  // tracking them.
  m_db.statement("UPDATE crypto_tracked_users SET outdated = 1 WHERE user_id = ?1")->bind(1, userId).run();
}

// Removes the devices and the tracking row together; the user then no longer appears in
// outdatedUsers, and replaceDevices starts the tracking anew.
void CryptoStore::forget(const std::string& userId) {
  store::Transaction tx(m_db);
  m_db.statement("DELETE FROM crypto_devices WHERE user_id = ?1")->bind(1, userId).run();
  m_db.statement("DELETE FROM crypto_tracked_users WHERE user_id = ?1")->bind(1, userId).run();
  tx.commit();
}

std::vector<std::string> CryptoStore::outdatedUsers() {
  std::vector<std::string> out;
  auto q = m_db.statement("SELECT user_id FROM crypto_tracked_users WHERE outdated = 1 ORDER BY user_id");
  while (q->step()) out.push_back(q->text(0));
  return out;
}

}  // namespace diz::native::crypto
