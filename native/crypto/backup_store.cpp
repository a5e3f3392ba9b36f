/*
 * Keeps the backup key pair and the upload progress in two tables. setKey seals the private key
 * before storing it and key() reverses that. An upload cycle takes a batch from pending(), sends
 * it and reports it through markUploaded(), after which those sessions drop out of the next batch.
 * Progress counts for the stored version alone, so a change of version or dropping the key clears
 * it. Only the constructor takes the database lock explicitly.
 */
#include "crypto/backup_store.h"

#include "crypto/base64.h"
#include "crypto/crypto_error.h"
#include "crypto/secret_cipher.h"
#include "crypto/secure_random.h"
#include "net/json.h"
#include "store/database.h"

namespace diz::native::crypto {

namespace {

// The CHECK allows a single key row, which is why INSERT OR REPLACE with id 1 overwrites the
// former key.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS backup_key (id INTEGER PRIMARY KEY CHECK (id = 1), version TEXT NOT NULL,"
    " public_key TEXT NOT NULL, sealed TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS backup_uploaded (room_id TEXT NOT NULL, session_id TEXT NOT NULL,"
    " sender_key TEXT NOT NULL, first_index INTEGER NOT NULL, PRIMARY KEY (room_id, session_id, sender_key));";

// Goes into both the derivation of the sealing key and the sealing itself; changing it makes
// stored keys unreadable.
constexpr const char* kSealName = "diz backup private key";

// A missing join partner means never uploaded. A lower first index opens more messages, so a
// session uploaded from 40 and now held from 0 is pending again, while one uploaded from 0 and
// held from 40 is not.
constexpr const char* kPending =
    "SELECT i.room_id, i.session_id, i.sender_key, i.signing_key, i.sender_user, i.forwarded, i.first_index,"
    " i.pickle, i.shared_history FROM megolm_inbound i LEFT JOIN backup_uploaded u"
    " ON u.room_id = i.room_id AND u.session_id = i.session_id AND u.sender_key = i.sender_key"
    " WHERE u.room_id IS NULL OR u.first_index > i.first_index LIMIT ?";
// Join and condition must stay the same as in kPending, or the count and the batches disagree.
constexpr const char* kPendingCount =
    "SELECT count(*) FROM megolm_inbound i LEFT JOIN backup_uploaded u"
    " ON u.room_id = i.room_id AND u.session_id = i.session_id AND u.sender_key = i.sender_key"
    " WHERE u.room_id IS NULL OR u.first_index > i.first_index";

std::string unbase64(const Json& object, const char* key) {
  const auto it = object.find(key);
  const auto bytes = it != object.end() && it->is_string() ? decodeBase64(it->get<std::string>()) : std::nullopt;
  if (!bytes) throw CryptoError("Sicherungsschlüssel im Speicher beschädigt");
  return *bytes;
}

}  // namespace

// Creates only the backup tables; pending() and pendingCount() also need megolm_inbound to exist.
BackupStore::BackupStore(store::Database& db, const std::string& pickleKey)
    : m_db(db), m_sealKey(hkdfSha256(pickleKey, std::string(32, '\0'), kSealName, 32)) {
  std::lock_guard lock(m_db.lock());
  m_db.exec(kSchema);
}

// None means no key row. A damaged row throws instead, so it cannot pass for a device without
// backup.
std::optional<LocalBackupKey> BackupStore::key() const {
  auto s = m_db.statement("SELECT version, public_key, sealed FROM backup_key WHERE id = 1");
  if (!s->step()) return std::nullopt;
  LocalBackupKey key{s->text(0), s->text(1), {}};
  Json sealed;
  try {
    sealed = Json::parse(s->text(2));
  } catch (const Json::exception&) {
    throw CryptoError("Sicherungsschlüssel im Speicher beschädigt");
  }
  if (!sealed.is_object()) throw CryptoError("Sicherungsschlüssel im Speicher beschädigt");
  key.privateKey = openSecret(m_sealKey, kSealName,
                              SealedSecret{unbase64(sealed, "iv"), unbase64(sealed, "ct"), unbase64(sealed, "mac")});
  return key;
}

void BackupStore::setKey(const LocalBackupKey& key) {
  const SealedSecret sealed = sealSecret(m_sealKey, kSealName, key.privateKey);
  const Json stored = {{"iv", unpaddedBase64(sealed.iv)},
                       {"ct", unpaddedBase64(sealed.cipherText)},
                       {"mac", unpaddedBase64(sealed.mac)}};
  store::Transaction tx(m_db);
  std::string previous;
  {
    // The old version has to be read before the row is replaced, or the comparison would always
    // find it equal. Going from "3" to "4" clears the progress; storing "3" again keeps it.
    auto s = m_db.statement("SELECT version FROM backup_key WHERE id = 1");
    if (s->step()) previous = s->text(0);
  }
  if (previous != key.version) m_db.statement("DELETE FROM backup_uploaded")->run();
  m_db.statement("INSERT OR REPLACE INTO backup_key (id, version, public_key, sealed) VALUES (1, ?, ?, ?)")
      ->bind(1, key.version)
      .bind(2, key.publicKey)
      .bind(3, stored.dump())
      .run();
  tx.commit();
}

// Both deletes share one transaction, so no upload marks outlive their key.
void BackupStore::dropKey() {
  store::Transaction tx(m_db);
  m_db.statement("DELETE FROM backup_key")->run();
  m_db.statement("DELETE FROM backup_uploaded")->run();
  tx.commit();
}

// Without marking in between, a repeated call can return the same sessions.
std::vector<StoredInbound> BackupStore::pending(std::size_t limit) const {
  auto s = m_db.statement(kPending);
  s->bind(1, static_cast<std::int64_t>(limit));
  std::vector<StoredInbound> out;
  while (s->step()) out.push_back(inboundFrom(*s));
  return out;
}

std::size_t BackupStore::pendingCount() const {
  auto s = m_db.statement(kPendingCount);
  return s->step() ? static_cast<std::size_t>(s->integer(0)) : 0;
}

std::size_t BackupStore::uploadedCount() const {
  auto s = m_db.statement("SELECT count(*) FROM backup_uploaded");
  return s->step() ? static_cast<std::size_t>(s->integer(0)) : 0;
}

// Records the index each session had when it was read, not the one stored now. If a copy from 12
// arrives while the one from 40 is uploading, 40 is noted and the session stays pending.
void BackupStore::markUploaded(const std::vector<StoredInbound>& sessions) {
  store::Transaction tx(m_db);
  for (const StoredInbound& in : sessions) {
    m_db.statement(
            "INSERT OR REPLACE INTO backup_uploaded (room_id, session_id, sender_key, first_index)"
            " VALUES (?, ?, ?, ?)")
        ->bind(1, in.roomId)
        .bind(2, in.sessionId)
        .bind(3, in.senderKey)
        .bind(4, static_cast<std::int64_t>(in.firstIndex))
        .run();
  }
  tx.commit();
}

}  // namespace diz::native::crypto
