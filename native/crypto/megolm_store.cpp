/*
 * Keeps the group sessions and the bookkeeping around them in SQL tables, and maps rows to plain
 * structs. The constructor must run first: it creates the tables, adds a later column and settles
 * the pickle key. Pickles pass through as opaque text; the store neither opens them nor checks
 * them against the other columns. A lookup that finds no row answers nullopt, and most writes
 * replace the whole row under its primary key, so callers hand in complete records.
 */
#include "crypto/megolm_store.h"

#include "crypto/base64.h"
#include "crypto/megolm_session.h"
#include "crypto/secure_random.h"
#include "net/json.h"
#include "store/database.h"

namespace diz::native::crypto {

namespace {

// Runs at each opening, so each statement has to bear repetition. The key of megolm_inbound
// includes sender_key, which lets the same session id exist under two devices without one
// overwriting the other. The shared_history column is missing here on purpose of the upgrade path:
// the constructor adds it to new and old tables alike.
constexpr const char* kMegolmSchema =
    "CREATE TABLE IF NOT EXISTS megolm_meta (key TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS megolm_inbound ("
    " room_id TEXT NOT NULL, session_id TEXT NOT NULL, sender_key TEXT NOT NULL, signing_key TEXT NOT NULL,"
    " sender_user TEXT NOT NULL, forwarded INTEGER NOT NULL, first_index INTEGER NOT NULL, pickle TEXT NOT NULL,"
    " PRIMARY KEY (room_id, session_id, sender_key));"
    "CREATE TABLE IF NOT EXISTS megolm_outbound ("
    " room_id TEXT PRIMARY KEY, session_id TEXT NOT NULL, pickle TEXT NOT NULL, created_ms INTEGER NOT NULL,"
    " sent INTEGER NOT NULL, shared TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS megolm_indices ("
    " session_id TEXT NOT NULL, sender_key TEXT NOT NULL, idx INTEGER NOT NULL, event_id TEXT NOT NULL,"
    " ts INTEGER NOT NULL, PRIMARY KEY (session_id, sender_key, idx)) WITHOUT ROWID;"
    "CREATE TABLE IF NOT EXISTS megolm_undecryptable ("
    " room_id TEXT NOT NULL, event_id TEXT NOT NULL, session_id TEXT NOT NULL, sender TEXT NOT NULL,"
    " sender_key TEXT NOT NULL, reason TEXT NOT NULL, refused INTEGER NOT NULL, PRIMARY KEY (room_id, event_id));"
    // A refusal counts only for the sessions of the device that sent it. The first form of the
    // table held refusals of any sender without the device's key; they are dropped.
    "DROP TABLE IF EXISTS megolm_withheld;"
    "CREATE TABLE IF NOT EXISTS megolm_withheld_keys ("
    " room_id TEXT NOT NULL, session_id TEXT NOT NULL, sender_key TEXT NOT NULL, reason TEXT NOT NULL,"
    " PRIMARY KEY (room_id, session_id, sender_key));";

// The columns inboundFrom reads, in its order, with the conditions after them.
std::string selectInbound(const char* where) {
  // inboundFrom() reads by position, so a column added or moved here must change there too. The
  // conditions are pasted in as SQL; values belong in bound parameters.
  return std::string(
             "SELECT room_id, session_id, sender_key, signing_key, sender_user, forwarded, first_index, pickle,"
             " shared_history FROM megolm_inbound ") +
         where;
}

}  // namespace

StoredInbound inboundFrom(const store::Statement& s) {
  StoredInbound in;
  in.roomId = s.text(0);
  in.sessionId = s.text(1);
  in.senderKey = s.text(2);
  in.signingKey = s.text(3);
  in.senderUser = s.text(4);
  in.forwarded = s.integer(5) != 0;
  // putInbound() widens the index to 64 bits before binding, so the upper half of the 32-bit range
  // is not stored as negative and this cast restores it exactly.
  in.firstIndex = static_cast<std::uint32_t>(s.integer(6));
  in.pickle = s.text(7);
  in.sharedHistory = s.integer(8) != 0;
  return in;
}

MegolmStore::MegolmStore(store::Database& db, std::string pickleKey) : m_db(db), m_pickleKey(std::move(pickleKey)) {
  // Held to the end, so that the search for a stored key and the insert of a new one form one
  // step. Two openers sharing this lock cannot each make a key of their own.
  std::lock_guard lock(m_db.lock());
  m_db.exec(kMegolmSchema);
  // Has to follow the schema, which makes the table on a first opening. Rows from before the
  // column read as 0, so those sessions are not offered as shared history.
  m_db.addColumnIfMissing("megolm_inbound", "shared_history", "INTEGER NOT NULL DEFAULT 0");
  // A key handed in wins, and megolm_meta is then not even read.
  if (!m_pickleKey.empty()) return;
  auto read = m_db.statement("SELECT value FROM megolm_meta WHERE key = 'pickle_key'");
  if (read->step()) {
    m_pickleKey = read->text(0);
    return;
  }
  // 32 random bytes become 43 characters of unpadded base64. The key must be stored, because
  // pickles written with it cannot be opened at the next start without it.
  m_pickleKey = unpaddedBase64(secureRandom(32));
  m_db.statement("INSERT INTO megolm_meta (key, value) VALUES ('pickle_key', ?)")->bind(1, m_pickleKey).run();
}

std::optional<StoredInbound> MegolmStore::inbound(const std::string& roomId, const std::string& sessionId,
                                                  const std::string& senderKey) const {
  // Without a sender key (newer senders leave it out) the session id alone decides.
  static const std::string sql = selectInbound(
      "WHERE room_id = ?1 AND session_id = ?2 AND (?3 = '' OR sender_key = ?3) ORDER BY first_index LIMIT 1");
  // An empty sender key matches any device. If rows with first_index 0 and 12 both fit, the one
  // with 0 is returned, as it opens the most messages.
  auto s = m_db.statement(sql);
  s->bind(1, roomId).bind(2, sessionId).bind(3, senderKey);
  if (!s->step()) return std::nullopt;
  return inboundFrom(*s);
}

// Overwrites without comparing. If the stored session starts at index 0 and the new one at 12,
// messages 0 to 11 can no longer be opened, so the caller must decide beforehand which copy is
// better.
void MegolmStore::putInbound(const StoredInbound& in) {
  auto s = m_db.statement(
      "INSERT OR REPLACE INTO megolm_inbound (room_id, session_id, sender_key, signing_key, sender_user, forwarded,"
      " first_index, pickle, shared_history) VALUES (?,?,?,?,?,?,?,?,?)");
  s->bind(1, in.roomId).bind(2, in.sessionId).bind(3, in.senderKey).bind(4, in.signingKey).bind(5, in.senderUser);
  s->bindFlag(6, in.forwarded).bind(7, static_cast<std::int64_t>(in.firstIndex)).bind(8, in.pickle);
  s->bindFlag(9, in.sharedHistory).run();
}

std::vector<StoredInbound> MegolmStore::sharedHistoryOf(const std::string& roomId) const {
  std::vector<StoredInbound> out;
  // Replacing a row gives it a new rowid, so this order follows the latest write of a session, not
  // its first.
  static const std::string sql = selectInbound("WHERE room_id = ? AND shared_history = 1 ORDER BY rowid");
  auto s = m_db.statement(sql);
  s->bind(1, roomId);
  while (s->step()) out.push_back(inboundFrom(*s));
  return out;
}

std::optional<StoredOutbound> MegolmStore::outbound(const std::string& roomId) const {
  auto s = m_db.statement("SELECT session_id, pickle, created_ms, sent, shared FROM megolm_outbound WHERE room_id = ?");
  s->bind(1, roomId);
  if (!s->step()) return std::nullopt;
  StoredOutbound out;
  out.roomId = roomId;
  out.sessionId = s->text(0);
  out.pickle = s->text(1);
  out.createdMs = s->integer(2);
  out.sentMessages = s->integer(3);
  // Parsing without exceptions turns damaged text into a value that is no array. The session then
  // loads with an empty sharedWith, as if no device had received it, and entries that are not
  // strings are skipped.
  const Json shared = Json::parse(s->text(4), nullptr, false);
  if (shared.is_array()) {
    for (const Json& entry : shared) {
      if (entry.is_string()) out.sharedWith.push_back(entry.get<std::string>());
    }
  }
  return out;
}

void MegolmStore::putOutbound(const StoredOutbound& out) {
  // Starts as an array so that an empty list is written as [] and not as null.
  Json shared = Json::array();
  for (const std::string& entry : out.sharedWith) shared.push_back(entry);
  // room_id alone is the primary key, so a new session for the room pushes out the previous one
  // together with its counter and device list.
  auto s = m_db.statement(
      "INSERT OR REPLACE INTO megolm_outbound (room_id, session_id, pickle, created_ms, sent, shared)"
      " VALUES (?,?,?,?,?,?)");
  s->bind(1, out.roomId).bind(2, out.sessionId).bind(3, out.pickle).bind(4, out.createdMs);
  s->bind(5, out.sentMessages).bind(6, shared.dump());
  s->run();
}

bool MegolmStore::dropOutbound(const std::string& roomId) {
  // Held over both calls, so that another writer taking this lock cannot change the count between
  // the DELETE and changes(). The result is true if the room had a session.
  std::lock_guard lock(m_db.lock());
  m_db.statement("DELETE FROM megolm_outbound WHERE room_id = ?")->bind(1, roomId).run();
  return m_db.changes() > 0;
}

std::optional<MegolmStore::IndexUse> MegolmStore::indexUse(const std::string& sessionId, const std::string& senderKey,
                                                           std::uint32_t index) const {
  auto s =
      m_db.statement("SELECT event_id, ts FROM megolm_indices WHERE session_id = ? AND sender_key = ? AND idx = ?");
  s->bind(1, sessionId).bind(2, senderKey).bind(3, static_cast<std::int64_t>(index));
  if (!s->step()) return std::nullopt;
  return IndexUse{s->text(0), s->integer(1)};
}

void MegolmStore::putIndexUse(const std::string& sessionId, const std::string& senderKey, std::uint32_t index,
                              const IndexUse& use) {
  // The first use stays. If index 7 is recorded for event A, a later call for event B changes
  // nothing, and indexUse() still answers A. A caller decrypting B can thus see that the index was
  // used before; with REPLACE that trace would be lost.
  auto s = m_db.statement(
      "INSERT OR IGNORE INTO megolm_indices (session_id, sender_key, idx, event_id, ts) VALUES (?,?,?,?,?)");
  s->bind(1, sessionId).bind(2, senderKey).bind(3, static_cast<std::int64_t>(index)).bind(4, use.eventId);
  s->bind(5, use.ts).run();
}

void MegolmStore::putUndecryptable(const Undecryptable& e) {
  // Replaces reason and refused as well, so writing an event again with refused unset undoes an
  // earlier markRefused().
  auto s = m_db.statement(
      "INSERT OR REPLACE INTO megolm_undecryptable (room_id, event_id, session_id, sender, sender_key, reason,"
      " refused) VALUES (?,?,?,?,?,?,?)");
  s->bind(1, e.roomId).bind(2, e.eventId).bind(3, e.sessionId).bind(4, e.sender).bind(5, e.senderKey);
  s->bind(6, e.reason).bindFlag(7, e.refused).run();
}

void MegolmStore::dropUndecryptable(const std::string& roomId, const std::string& eventId) {
  m_db.statement("DELETE FROM megolm_undecryptable WHERE room_id = ? AND event_id = ?")
      ->bind(1, roomId)
      .bind(2, eventId)
      .run();
}

std::vector<Undecryptable> MegolmStore::undecryptable(const std::string& roomId) const {
  std::vector<Undecryptable> out;
  auto s = m_db.statement(
      "SELECT event_id, session_id, sender, sender_key, reason, refused FROM megolm_undecryptable"
      " WHERE room_id = ? ORDER BY rowid");
  s->bind(1, roomId);
  while (s->step()) {
    // The values follow the field order of Undecryptable, with the room taken from the argument
    // because the query does not select it.
    out.push_back(
        Undecryptable{roomId, s->text(0), s->text(1), s->text(2), s->text(3), s->text(4), s->integer(5) != 0});
  }
  return out;
}

std::vector<std::string> MegolmStore::roomsWithUndecryptable() const {
  std::vector<std::string> out;
  auto s = m_db.statement("SELECT DISTINCT room_id FROM megolm_undecryptable ORDER BY room_id");
  while (s->step()) out.push_back(s->text(0));
  return out;
}

// Touches just the rows already present, and both sender and device key must match, so one
// device's refusal does not mark events of another. Events that arrive later are not covered;
// putWithheld() is what keeps the refusal for them.
void MegolmStore::markRefused(const std::string& roomId, const std::string& sessionId, const std::string& sender,
                              const std::string& senderKey, const std::string& reason) {
  m_db.statement(
          "UPDATE megolm_undecryptable SET refused = 1, reason = ?"
          " WHERE room_id = ? AND session_id = ? AND sender = ? AND sender_key = ?")
      ->bind(1, reason)
      .bind(2, roomId)
      .bind(3, sessionId)
      .bind(4, sender)
      .bind(5, senderKey)
      .run();
}

void MegolmStore::putWithheld(const std::string& roomId, const std::string& sessionId, const std::string& senderKey,
                              const std::string& reason) {
  m_db.statement(
          "INSERT OR REPLACE INTO megolm_withheld_keys (room_id, session_id, sender_key, reason) VALUES (?,?,?,?)")
      ->bind(1, roomId)
      .bind(2, sessionId)
      .bind(3, senderKey)
      .bind(4, reason)
      .run();
}

// Unlike inbound(), an empty sender key is no wildcard here: it matches only a row stored with an
// empty key.
std::optional<std::string> MegolmStore::withheld(const std::string& roomId, const std::string& sessionId,
                                                 const std::string& senderKey) const {
  auto s =
      m_db.statement("SELECT reason FROM megolm_withheld_keys WHERE room_id = ? AND session_id = ? AND sender_key = ?");
  s->bind(1, roomId).bind(2, sessionId).bind(3, senderKey);
  if (!s->step()) return std::nullopt;
  return s->text(0);
}

}  // namespace diz::native::crypto
