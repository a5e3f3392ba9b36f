/*
 * Keeps the own signing keys, the first seen master keys of other users and a pending mark in SQL
 * tables. Private keys are held as base64 seeds beside their public halves, so publicKey can
 * answer without reading a seed. Writes of keys go through write inside a transaction opened by
 * the caller, while the remaining calls take the database lock themselves.
 */
#include "crypto/cross_signing_store.h"

#include "crypto/base64.h"
#include "crypto/cross_signing_keys.h"
#include "crypto/crypto_error.h"
#include "crypto/secure_random.h"
#include "store/database.h"

#include <mutex>

namespace diz::native::crypto {

namespace {
// The last table is a flag: it holds at most the row with id 1, and that row's presence means
// pending.
constexpr const char* kCrossSigningSchema = R"sql(
CREATE TABLE IF NOT EXISTS crypto_cross_signing (
  usage TEXT PRIMARY KEY, public_key TEXT NOT NULL, seed TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS crypto_master_keys_seen (user_id TEXT PRIMARY KEY, master TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS crypto_cross_signing_unstored (id INTEGER PRIMARY KEY CHECK (id = 1));
)sql";
}  // namespace

CrossSigningStore::CrossSigningStore(store::Database& db) : m_db(db) {
  store::Transaction tx(m_db);
  m_db.exec(kCrossSigningSchema);
  tx.commit();
}

// Rebuilds the key from its stored seed and wipes the text copies made on the way. No row means no
// key, while a seed that cannot be decoded throws, so damage is not mistaken for absence.
std::optional<SigningKey> CrossSigningStore::key(const std::string& usage) {
  std::lock_guard lock(m_db.lock());
  auto q = m_db.statement("SELECT seed FROM crypto_cross_signing WHERE usage = ?1");
  q->bind(1, usage);
  if (!q->step()) return std::nullopt;
  std::string encoded = q->text(0);
  std::optional<std::string> seed = decodeBase64(encoded);
  wipe(encoded);
  if (!seed) throw CryptoError("Signaturschlüssel im Speicher unlesbar");
  SigningKey out = SigningKey::fromSeed(*seed);
  wipe(*seed);
  return out;
}

std::string CrossSigningStore::publicKey(const std::string& usage) {
  std::lock_guard lock(m_db.lock());
  auto q = m_db.statement("SELECT public_key FROM crypto_cross_signing WHERE usage = ?1");
  q->bind(1, usage);
  return q->step() ? q->text(0) : std::string();
}

void CrossSigningStore::write(const std::string& usage, const SigningKey& key) {
  std::string encoded = unpaddedBase64(key.seed());
  m_db.statement("INSERT OR REPLACE INTO crypto_cross_signing (usage, public_key, seed) VALUES (?1, ?2, ?3)")
      ->bind(1, usage)
      .bind(2, key.publicKey())
      .bind(3, encoded)
      .run();
  // Wiped only after the statement has run, since the bound text is needed until then.
  wipe(encoded);
}

// The commit comes after all three writes, so the store never mixes keys of two identities, whose
// signatures would not fit together.
void CrossSigningStore::replaceIdentity(const OwnIdentity& identity) {
  store::Transaction tx(m_db);
  write(kMasterUsage, identity.master);
  write(kSelfSigningUsage, identity.selfSigning);
  write(kUserSigningUsage, identity.userSigning);
  tx.commit();
}

// Replaces one usage and leaves the other two; adoptSecret compares the key with the server's
// before it calls this.
void CrossSigningStore::keepKey(const std::string& usage, const SigningKey& key) {
  store::Transaction tx(m_db);
  write(usage, key);
  tx.commit();
}

bool CrossSigningStore::secretStoragePending() {
  std::lock_guard lock(m_db.lock());
  return m_db.statement("SELECT 1 FROM crypto_cross_signing_unstored")->step();
}

void CrossSigningStore::setSecretStoragePending(bool pending) {
  std::lock_guard lock(m_db.lock());
  m_db.exec(pending ? "INSERT OR REPLACE INTO crypto_cross_signing_unstored (id) VALUES (1)"
                    : "DELETE FROM crypto_cross_signing_unstored");
}

std::string CrossSigningStore::pinnedMaster(const std::string& userId) {
  std::lock_guard lock(m_db.lock());
  auto q = m_db.statement("SELECT master FROM crypto_master_keys_seen WHERE user_id = ?1");
  q->bind(1, userId);
  return q->step() ? q->text(0) : std::string();
}

// Overwrites an existing pin without asking; the rule that the first key stays is kept by
// checkPeer, which calls this only when no pin exists.
void CrossSigningStore::pinMaster(const std::string& userId, const std::string& master) {
  std::lock_guard lock(m_db.lock());
  m_db.statement("INSERT OR REPLACE INTO crypto_master_keys_seen (user_id, master) VALUES (?1, ?2)")
      ->bind(1, userId)
      .bind(2, master)
      .run();
}

}  // namespace diz::native::crypto
