/*
 * Builds encrypted SQLite databases with key-value tables, and the libolm keys and sessions that
 * go into them. LegacyMegolm makes both halves of a group session, and the free functions make
 * signing seeds, public keys and signatures. LegacyDatabaseFixture opens and keys the file,
 * creates the tables, and sends its row helpers through addRow(). Closing has two paths: a plain
 * close, or one that preserves the WAL file with the last commits in it. Failures of libolm or
 * SQLite calls that are checked here surface as std::runtime_error.
 */
#include "legacy_fixture.h"

#include <olm/olm.h>
#include <olm/pk.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sqlite3.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <stdexcept>

namespace diz::testing {

namespace {

std::string randomBytes(std::size_t n) {
  std::string out(n, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(n)) != 1)
    throw std::runtime_error("no random bytes");
  return out;
}

// EVP_EncodeBlock also writes a closing zero byte, hence the extra 1. For 32 bytes the buffer is 4
// * 11 + 1 = 45, the text 44 characters, and 43 once the trailing '=' is dropped.
std::string unpaddedBase64(const std::string& bytes) {
  std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
  out.resize(static_cast<std::size_t>(n));
  while (!out.empty() && out.back() == '=') out.pop_back();
  return out;
}

// Puts back the padding EVP_DecodeBlock requires: 43 characters become 44.
std::string decodeBase64(std::string text) {
  while (text.size() % 4 != 0) text.push_back('=');
  std::string out(text.size() / 4 * 3, '\0');
  const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
  if (n < 0) throw std::runtime_error("bad base64");
  // EVP_DecodeBlock counts padding as decoded zero bytes, so they are taken off again: 44
  // characters with one '=' give 33, less 1 makes 32.
  std::size_t pad = 0;
  for (auto it = text.rbegin(); it != text.rend() && *it == '='; ++it) ++pad;
  out.resize(static_cast<std::size_t>(n) - pad);
  return out;
}

// libolm reports failure through one special return value; any other result is a length or count.
void checkOlm(std::size_t result, const char* what) {
  if (result == olm_error()) throw std::runtime_error(what);
}

std::string sqlQuoted(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    out.push_back(c);
    if (c == '\'') out.push_back('\'');
  }
  return out + "'";
}

sqlite3* dbOf(void* db) { return static_cast<sqlite3*>(db); }

}  // namespace

// libolm places the session inside memory the caller provides, so m_outbound points into m_memory.
// That buffer must not be resized or moved while the object lives.
LegacyMegolm::LegacyMegolm(const std::string& pickleKey) : m_memory(olm_outbound_group_session_size()) {
  OlmOutboundGroupSession* out = olm_outbound_group_session(m_memory.data());
  m_outbound = out;
  // The string is not const because libolm takes the random bytes through a writable pointer.
  std::string random = randomBytes(olm_init_outbound_group_session_random_length(out));
  checkOlm(olm_init_outbound_group_session(out, reinterpret_cast<std::uint8_t*>(random.data()), random.size()),
           "outbound");
  m_sessionId.resize(olm_outbound_group_session_id_length(out));
  checkOlm(olm_outbound_group_session_id(out, reinterpret_cast<std::uint8_t*>(m_sessionId.data()), m_sessionId.size()),
           "id");
  // The exported key starts at the session's current message index. It is taken before anything is
  // encrypted, so the inbound half can read every message from index 0 on.
  std::string key(olm_outbound_group_session_key_length(out), '\0');
  checkOlm(olm_outbound_group_session_key(out, reinterpret_cast<std::uint8_t*>(key.data()), key.size()), "key");

  // The inbound session is needed just long enough to pickle it, so its memory is local and
  // cleared before the constructor ends.
  std::vector<std::uint8_t> inMemory(olm_inbound_group_session_size());
  OlmInboundGroupSession* in = olm_inbound_group_session(inMemory.data());
  checkOlm(olm_init_inbound_group_session(in, reinterpret_cast<const std::uint8_t*>(key.data()), key.size()),
           "inbound");
  std::string pickle(olm_pickle_inbound_group_session_length(in), '\0');
  // The pickle is encrypted with pickleKey; reading it back takes the same key.
  checkOlm(olm_pickle_inbound_group_session(in, pickleKey.data(), pickleKey.size(), pickle.data(), pickle.size()),
           "pickle");
  olm_clear_inbound_group_session(in);
  m_inboundPickle = pickle;
}

// Wipes the session while m_memory still exists, as members are destroyed after this body.
LegacyMegolm::~LegacyMegolm() { olm_clear_outbound_group_session(static_cast<OlmOutboundGroupSession*>(m_outbound)); }

// Each call moves the session on by one message, so the same text encrypted twice gives different
// results, and the order of calls sets the message indexes.
std::string LegacyMegolm::encrypt(const std::string& plainJson) {
  auto* out = static_cast<OlmOutboundGroupSession*>(m_outbound);
  std::string cipher(olm_group_encrypt_message_length(out, plainJson.size()), '\0');
  const std::size_t n =
      olm_group_encrypt(out, reinterpret_cast<const std::uint8_t*>(plainJson.data()), plainJson.size(),
                        reinterpret_cast<std::uint8_t*>(cipher.data()), cipher.size());
  checkOlm(n, "encrypt");
  // The buffer was sized by libolm's length query; the text is cut to what was really written.
  cipher.resize(n);
  return cipher;
}

std::string legacySigningSeed() { return unpaddedBase64(randomBytes(32)); }

// The key pair is derived from the seed alone, so the same seed gives the same public key each
// time.
std::string legacySigningPublicKey(const std::string& seed) {
  const std::string raw = decodeBase64(seed);
  std::vector<std::uint8_t> memory(olm_pk_signing_size());
  OlmPkSigning* signing = olm_pk_signing(memory.data());
  std::string pub(olm_pk_signing_public_key_length(), '\0');
  checkOlm(olm_pk_signing_key_from_seed(signing, pub.data(), pub.size(), raw.data(), raw.size()), "seed");
  olm_clear_pk_signing(signing);
  return pub;
}

// Signs the bytes exactly as passed. Two JSON texts that differ just in spacing or key order get
// different signatures.
std::string legacySign(const std::string& seed, const std::string& message) {
  const std::string raw = decodeBase64(seed);
  std::vector<std::uint8_t> memory(olm_pk_signing_size());
  OlmPkSigning* signing = olm_pk_signing(memory.data());
  std::string pub(olm_pk_signing_public_key_length(), '\0');
  // The key pair must be derived before signing; the public key comes out as a by-product and is
  // not used here.
  checkOlm(olm_pk_signing_key_from_seed(signing, pub.data(), pub.size(), raw.data(), raw.size()), "seed");
  std::string signature(olm_pk_signature_length(), '\0');
  checkOlm(olm_pk_sign(signing, reinterpret_cast<const std::uint8_t*>(message.data()), message.size(),
                       reinterpret_cast<std::uint8_t*>(signature.data()), signature.size()),
           "sign");
  olm_clear_pk_signing(signing);
  return signature;
}

LegacyDatabaseFixture::LegacyDatabaseFixture(std::string path, std::string key, bool wal)
    : m_path(std::move(path)), m_wal(wal) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(m_path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
    // SQLite may hand out a handle even when opening fails, and it has to be closed as well.
    sqlite3_close_v2(db);
    throw std::runtime_error("fixture not created: " + m_path);
  }
  m_db = db;
  // The key has to be set before any statement that reads or writes the file, so this comes ahead
  // of the journal mode and the tables.
  exec("PRAGMA key = " + sqlQuoted(key));
  if (wal) {
    exec("PRAGMA journal_mode = WAL");
    // Turns off the automatic checkpoint, so commits stay in the WAL however much is written.
    exec("PRAGMA wal_autocheckpoint = 0");
  }
  // All four tables have the same two columns, which is what lets addRow() serve each of them.
  for (const char* table : {"box_rooms", "box_inbound_group_session", "box_client", "box_ssss_cache"}) {
    exec(std::string("CREATE TABLE ") + table + " (k TEXT PRIMARY KEY NOT NULL, v TEXT)");
  }
}

LegacyDatabaseFixture::~LegacyDatabaseFixture() { close(); }

void LegacyDatabaseFixture::close() {
  // Makes a second call harmless, such as the destructor's after an explicit close().
  if (!m_db) return;
  if (!m_wal) {
    sqlite3_close_v2(dbOf(m_db));
    m_db = nullptr;
    return;
  }
  // The files as a process leaves them that ends while the earlier version runs: the last
  // commits only in the WAL. The library checkpoints at a close, so they are taken before it.
  namespace fs = std::filesystem;
  const fs::path file(m_path);
  const fs::path wal(m_path + "-wal");
  const fs::path keptFile(m_path + ".bleibt");
  const fs::path keptWal(m_path + ".bleibt-wal");
  // Copied with the connection still open, because closing the last connection checkpoints the WAL
  // into the database and deletes it. No write may be in progress between the two copies, or they
  // would not match.
  fs::copy_file(file, keptFile, fs::copy_options::overwrite_existing);
  fs::copy_file(wal, keptWal, fs::copy_options::overwrite_existing);
  sqlite3_close_v2(dbOf(m_db));
  m_db = nullptr;
  // The shared-memory file is just an index over the WAL, which SQLite rebuilds at the next open.
  // A file that is already gone is no error here.
  fs::remove(fs::path(m_path + "-shm"));
  // The copies take the place of what the close left behind, so the pair again shows the state
  // before the checkpoint.
  fs::rename(keptFile, file);
  fs::rename(keptWal, wal);
}

void LegacyDatabaseFixture::exec(const std::string& sql) {
  char* error = nullptr;
  if (sqlite3_exec(dbOf(m_db), sql.c_str(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The message is copied before sqlite3_free() releases it; SQLite may also leave it null.
    const std::string text = error ? error : "?";
    sqlite3_free(error);
    throw std::runtime_error("fixture: " + text + " in " + sql);
  }
}

void LegacyDatabaseFixture::setClient(const std::map<std::string, std::string>& values) {
  for (const auto& [k, v] : values) addRow("box_client", k, v);
}

void LegacyDatabaseFixture::addRooms(int count) {
  // One transaction for all rows, so SQLite does not commit each insert on its own. No transaction
  // may be open already, as BEGIN does not nest.
  exec("BEGIN");
  for (int i = 0; i < count; ++i) {
    const std::string id = "!raum" + std::to_string(i) + ":alt.test";
    addRow("box_rooms", id, nlohmann::json{{"id", id}}.dump());
  }
  exec("COMMIT");
}

// The row key is room id and session id joined by '|'. With an empty senderKey the field is left
// out altogether, which gives a row without a sender key.
void LegacyDatabaseFixture::addSession(const std::string& roomId, const std::string& sessionId,
                                       const std::string& pickle, const std::string& senderKey) {
  nlohmann::json v = {{"room_id", roomId}, {"session_id", sessionId}, {"pickle", pickle}};
  if (!senderKey.empty()) v["sender_key"] = senderKey;
  addRow("box_inbound_group_session", roomId + "|" + sessionId, v.dump());
}

// Spreads the sessions over 50 rooms and 7 senders: number 123 is "sitzung123" in
// "!raum23:alt.test" from "absender4". Each row holds the same pickle, so the cost of making one
// is paid once.
void LegacyDatabaseFixture::addSessions(int count, const std::string& pickle) {
  exec("BEGIN");
  for (int i = 0; i < count; ++i) {
    const std::string id = "sitzung" + std::to_string(i);
    addSession("!raum" + std::to_string(i % 50) + ":alt.test", id, pickle, "absender" + std::to_string(i % 7));
  }
  exec("COMMIT");
}

// An existing row with the same key is replaced. Key and value are bound, so they need no quoting.
void LegacyDatabaseFixture::addRow(const std::string& table, const std::string& key,
                                   const std::optional<std::string>& value) {
  sqlite3_stmt* s = nullptr;
  // The table is the test's own fixed name.
  const std::string sql = "INSERT OR REPLACE INTO " + table + " (k, v) VALUES (?1, ?2)";
  if (sqlite3_prepare_v2(dbOf(m_db), sql.c_str(), -1, &s, nullptr) != SQLITE_OK)
    throw std::runtime_error(std::string("fixture: ") + sqlite3_errmsg(dbOf(m_db)));
  sqlite3_bind_text(s, 1, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
  if (value) {
    sqlite3_bind_text(s, 2, value->data(), static_cast<int>(value->size()), SQLITE_TRANSIENT);
  } else {
    // A TEXT column keeps a blob as a blob, so the row really holds a value that is not text. The
    // array is static, which is why SQLite may use it without a copy.
    static const char kBytes[] = {1, 2, 3};
    sqlite3_bind_blob(s, 2, kBytes, sizeof kBytes, SQLITE_STATIC);
  }
  const int rc = sqlite3_step(s);
  // Finalized before the result is checked, so the statement is released on failure too; the
  // connection still holds the error message of the failed step.
  sqlite3_finalize(s);
  if (rc != SQLITE_DONE) throw std::runtime_error(std::string("fixture: ") + sqlite3_errmsg(dbOf(m_db)));
}

void LegacyDatabaseFixture::addSecret(const std::string& name, const std::string& content) {
  addRow("box_ssss_cache", name, nlohmann::json{{"content", content}}.dump());
}

// The name goes into the statement unquoted, so it must be a plain table name; a table that does
// not exist throws.
void LegacyDatabaseFixture::dropTable(const std::string& table) { exec("DROP TABLE " + table); }

}  // namespace diz::testing
