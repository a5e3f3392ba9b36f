#include "store/database.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <fstream>

namespace diz::native::store {
namespace {

constexpr int kBusyTimeoutMs = 5000;

std::string errorText(sqlite3* db) {
  const char* text = db ? sqlite3_errmsg(db) : nullptr;
  return text ? std::string(text) : std::string("unbekannter Speicherfehler");
}

[[noreturn]] void throwStatementError(sqlite3* db) { throw StoreError(errorText(db)); }

void check(sqlite3* db, int rc) {
  if (rc != SQLITE_OK) throwStatementError(db);
}

// Creates every missing folder of the path with owner-only access; folders that exist keep
// their mode.
void makeDirectories(const std::string& directory) {
  if (directory.empty()) throw StoreError("Speicher lässt sich nicht öffnen: kein Verzeichnis angegeben");
  std::size_t at = 0;
  while (at != std::string::npos) {
    at = directory.find('/', at + 1);
    const std::string part = directory.substr(0, at);
    if (part.empty()) continue;
    struct stat info {};
    if (::stat(part.c_str(), &info) == 0) {
      if (!S_ISDIR(info.st_mode)) throw StoreError("Speicher lässt sich nicht öffnen: kein Verzeichnis (" + part + ")");
      continue;
    }
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
      throw StoreError("Speicher lässt sich nicht öffnen: Verzeichnis nicht anlegbar (" + part +
                       "): " + std::strerror(errno));
  }
}

bool validFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

void closeQuietly(sqlite3* db) { sqlite3_close_v2(db); }

// Applies the key and the page size of the file format to a fresh connection.
void applyKey(sqlite3* db, const std::string& key, const std::string& path) {
  if (key.empty()) return;
  if (sqlite3_key(db, key.data(), static_cast<int>(key.size())) != SQLITE_OK)
    throw StoreError("Speicher lässt sich nicht öffnen: Schlüssel nicht anwendbar (" + path + ")");
  // 4 KiB pages: several times faster bulk writes than the 1 KiB default. Part of the file
  // format, so it must never change for existing stores.
  if (sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr) != SQLITE_OK)
    throw StoreError("Speicher lässt sich nicht öffnen: Seitengröße nicht anwendbar (" + path + ")");
}

// SQLCipher 3 turns the store key into the page key with PBKDF2-HMAC-SHA1 over the salt in the
// file's first 16 bytes, 64,000 rounds, 32 bytes. An opening of an existing file keys two
// connections (the read-only check, then the writable one); deriving the page key once here and
// handing both the raw key saves the second derivation. The file format is the same either way.
constexpr int kSaltBytes = 16;
constexpr int kDerivationRounds = 64000;
constexpr int kPageKeyBytes = 32;

// x'<page key in hex>', as sqlite3_key takes a raw key; none when the file holds no salt yet.
std::optional<std::string> rawPageKey(const std::string& path, const std::string& key) {
  std::array<unsigned char, kSaltBytes> salt{};
  {
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(salt.data()), kSaltBytes)) return std::nullopt;
  }
  std::array<unsigned char, kPageKeyBytes> derived{};
  if (PKCS5_PBKDF2_HMAC_SHA1(key.data(), static_cast<int>(key.size()), salt.data(), kSaltBytes, kDerivationRounds,
                             kPageKeyBytes, derived.data()) != 1)
    return std::nullopt;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string raw = "x'";
  for (const unsigned char byte : derived) {
    raw += kHex[byte >> 4];
    raw += kHex[byte & 0x0f];
  }
  raw += '\'';
  OPENSSL_cleanse(derived.data(), derived.size());
  return raw;
}

// Clears a copy of key material when it goes.
struct Wiped {
  std::string text;
  ~Wiped() {
    if (!text.empty()) OPENSSL_cleanse(text.data(), text.size());
  }
};

bool wrongKeyOrDamaged(sqlite3* db) {
  const int code = sqlite3_extended_errcode(db) & 0xff;
  return code == SQLITE_NOTADB || code == SQLITE_CORRUPT;
}

// An existing file is first read through a connection that cannot write: closing a writable
// one that found the key wrong would still fold a crash's WAL into the file and remove it.
// Answers false when the key is wrong or the file damaged. A file this connection cannot read
// at all (a WAL without its index, which read-only SQLite 3.15 cannot open) is left to the
// writable check below.
bool keyReadsFile(const std::string& path, const std::string& key) {
  sqlite3* raw = nullptr;
  const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_FULLMUTEX;
  if (sqlite3_open_v2(path.c_str(), &raw, flags, nullptr) != SQLITE_OK) {
    closeQuietly(raw);
    return true;
  }
  bool readable = true;
  try {
    applyKey(raw, key, path);
    if (sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) != SQLITE_OK)
      readable = !wrongKeyOrDamaged(raw);
  } catch (const StoreError&) {
    closeQuietly(raw);
    throw;
  }
  closeQuietly(raw);
  return readable;
}

}  // namespace

// --- Statement ---------------------------------------------------------------------------

Statement::Statement(sqlite3* db, std::string_view sql) : m_db(db) {
  const char* tail = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql.data(), static_cast<int>(sql.size()), &m_stmt, &tail);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    throwStatementError(db);
  }
  if (!m_stmt) throw StoreError("leere SQL-Anweisung");
}

Statement::Statement(sqlite3* db, std::string_view sql, std::unique_lock<std::recursive_mutex> held)
    : Statement(db, sql) {
  m_held = std::move(held);
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_held(std::move(other.m_held)) {
  other.m_stmt = nullptr;
}

Statement& Statement::bind(int index, std::string_view text) {
  check(m_db, sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bindHeld(int index, const std::string& text) {
  check(m_db, sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC));
  return *this;
}

Statement& Statement::bindHeldOptional(int index, const std::optional<std::string>& text) {
  return text ? bindHeld(index, *text) : bindNull(index);
}

Statement& Statement::bind(int index, std::int64_t value) {
  check(m_db, sqlite3_bind_int64(m_stmt, index, value));
  return *this;
}

Statement& Statement::bindBlob(int index, std::string_view bytes) {
  check(m_db, sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT));
  return *this;
}

Statement& Statement::bindNull(int index) {
  check(m_db, sqlite3_bind_null(m_stmt, index));
  return *this;
}

Statement& Statement::bindOptional(int index, const std::optional<std::string>& text) {
  return text ? bind(index, std::string_view(*text)) : bindNull(index);
}

Statement& Statement::bindOptionalInteger(int index, const std::optional<std::int64_t>& value) {
  return value ? bind(index, *value) : bindNull(index);
}

Statement& Statement::bindFlag(int index, bool value) { return bind(index, std::int64_t{value ? 1 : 0}); }

bool Statement::step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) return true;
  if (rc == SQLITE_DONE) return false;
  const std::string text = errorText(m_db);
  sqlite3_reset(m_stmt);
  throw StoreError(text);
}

void Statement::run() {
  while (step()) {
  }
}

void Statement::reset() {
  sqlite3_reset(m_stmt);
  sqlite3_clear_bindings(m_stmt);
}

std::string Statement::text(int column) const {
  if (sqlite3_column_type(m_stmt, column) == SQLITE_BLOB) {
    const void* data = sqlite3_column_blob(m_stmt, column);
    const int size = sqlite3_column_bytes(m_stmt, column);
    return data ? std::string(static_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
  }
  const unsigned char* data = sqlite3_column_text(m_stmt, column);
  const int size = sqlite3_column_bytes(m_stmt, column);
  return data ? std::string(reinterpret_cast<const char*>(data), static_cast<std::size_t>(size)) : std::string();
}

std::optional<std::string> Statement::optionalText(int column) const {
  if (isNull(column)) return std::nullopt;
  return text(column);
}

std::int64_t Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

// --- StatementUse ------------------------------------------------------------------------

StatementUse::StatementUse(std::unique_lock<std::recursive_mutex> lock, Statement& kept, bool* busy)
    : m_lock(std::move(lock)), m_statement(&kept), m_busy(busy) {
  *m_busy = true;
}

StatementUse::StatementUse(std::unique_lock<std::recursive_mutex> lock, std::unique_ptr<Statement> own)
    : m_lock(std::move(lock)), m_own(std::move(own)), m_statement(m_own.get()) {}

StatementUse::~StatementUse() {
  m_statement->reset();
  if (m_busy) *m_busy = false;
}

// --- Database ----------------------------------------------------------------------------

Database::Database(sqlite3* db, std::string path) : m_db(db), m_path(std::move(path)) {}

// The kept statements are finalised before the connection closes.
Database::~Database() {
  m_statements.clear();
  closeQuietly(m_db);
}

std::shared_ptr<Database> Database::open(const std::string& directory, const std::string& key,
                                         const std::string& fileName) {
  if (!validFileName(fileName)) throw StoreError("Speicher lässt sich nicht öffnen: ungültiger Dateiname");
  makeDirectories(directory);
  std::string path = directory;
  if (path.back() != '/') path += '/';
  path += fileName;
  const std::string unreadable =
      "Speicher lässt sich nicht öffnen: falscher Schlüssel oder beschädigte Datei (" + path + ")";

  struct stat before {};
  const bool existed = ::stat(path.c_str(), &before) == 0;

  // The key both connections are given: the derived page key of an existing file, unless the
  // file does not read with it (then the store key itself decides, as SQLCipher derives it).
  // What both connections are keyed with: the page key derived once, unless the file does not
  // read with it; then the store key itself, which SQLCipher derives on its own.
  Wiped connectionKey{key};
  if (existed) {
    Wiped derived{key.empty() ? std::string() : rawPageKey(path, key).value_or(std::string())};
    if (!derived.text.empty() && keyReadsFile(path, derived.text)) {
      connectionKey.text.swap(derived.text);
    } else if (!keyReadsFile(path, key)) {
      throw StoreError(unreadable);
    }
  }

  sqlite3* raw = nullptr;
  // No per-call mutex of SQLite's: every use after this opening holds m_lock (see the header).
  const int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
  if (sqlite3_open_v2(path.c_str(), &raw, flags, nullptr) != SQLITE_OK) {
    const std::string text = errorText(raw);
    closeQuietly(raw);
    throw StoreError("Speicher lässt sich nicht öffnen: " + text + " (" + path + ")");
  }
  std::shared_ptr<Database> db(new Database(raw, path));

  applyKey(raw, connectionKey.text, path);

  // Only reads until the key has proven right: a store that does not open stays exactly as it
  // was, it may be the only copy of the user's keys.
  const int rc = sqlite3_exec(raw, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (wrongKeyOrDamaged(raw)) throw StoreError(unreadable);
    throw StoreError("Speicher lässt sich nicht öffnen: " + errorText(raw) + " (" + path + ")");
  }

  sqlite3_busy_timeout(raw, kBusyTimeoutMs);
  {
    // A store written only in memory would be lost on a crash; WAL is the mode the rest relies on.
    Statement mode(raw, "PRAGMA journal_mode=WAL");
    if (!mode.step() || mode.text(0) != "wal")
      throw StoreError("Speicher lässt sich nicht öffnen: WAL-Modus nicht verfügbar (" + path + ")");
  }
  db->exec("PRAGMA synchronous=FULL");
  // A first sync writes tens of thousands of rows in one transaction; a page cache that holds
  // them avoids spilling (and encrypting) pages twice.
  db->exec("PRAGMA cache_size=-16384");
  db->exec("PRAGMA temp_store=MEMORY");
  db->exec("PRAGMA foreign_keys=ON");
  if (!existed) ::chmod(path.c_str(), 0600);
  return db;
}

void Database::exec(std::string_view sql) {
  std::lock_guard guard(m_lock);
  const std::string text(sql);
  char* message = nullptr;
  if (sqlite3_exec(m_db, text.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    std::string error = message ? std::string(message) : errorText(m_db);
    sqlite3_free(message);
    throw StoreError(error);
  }
}

void Database::addColumnIfMissing(const std::string& table, const std::string& name, const std::string& definition) {
  std::lock_guard guard(m_lock);
  {
    Statement columns(m_db, "PRAGMA table_info(" + table + ")");
    while (columns.step()) {
      if (columns.text(1) == name) return;
    }
  }
  exec("ALTER TABLE " + table + " ADD COLUMN " + name + " " + definition);
}

StatementUse Database::statement(std::string_view sql) {
  std::unique_lock lock(m_lock);
  auto it = m_statements.find(sql);
  if (it == m_statements.end()) {
    auto made = std::make_unique<Statement>(m_db, sql);
    it = m_statements.emplace(std::string(sql), Kept{std::move(made)}).first;
  } else if (it->second.busy) {
    return StatementUse(std::move(lock), std::make_unique<Statement>(m_db, sql));
  }
  return StatementUse(std::move(lock), *it->second.statement, &it->second.busy);
}

Statement Database::prepare(std::string_view sql) { return Statement(m_db, sql, std::unique_lock(m_lock)); }

std::int64_t Database::lastInsertRowId() const {
  std::lock_guard guard(m_lock);
  return sqlite3_last_insert_rowid(m_db);
}

void Database::setAutoCheckpoint(int pages) {
  std::lock_guard guard(m_lock);
  check(m_db, sqlite3_wal_autocheckpoint(m_db, pages));
}

void Database::checkpoint() {
  std::lock_guard guard(m_lock);
  check(m_db, sqlite3_wal_checkpoint_v2(m_db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr));
}

int Database::changes() const {
  std::lock_guard guard(m_lock);
  return sqlite3_changes(m_db);
}

// --- RowInserter -------------------------------------------------------------------------

namespace {
// Largest first. 32 rows of up to 31 values each stay within SQLite's 999 parameters of a
// statement.
constexpr std::array<std::size_t, 6> kRowCounts = {32, 16, 8, 4, 2, 1};
}  // namespace

RowInserter::RowInserter(Database& db, std::string_view head, int columns) : m_db(db), m_columns(columns) {
  if (columns < 1 || static_cast<std::size_t>(columns) * kRowCounts.front() > 999)
    throw StoreError("Zeilen: ungültige Spaltenzahl");
  std::string row = "(";
  for (int column = 0; column < columns; ++column) row += column == 0 ? "?" : ",?";
  row += ')';
  for (const std::size_t rows : kRowCounts) {
    std::string text(head);
    text += " VALUES ";
    for (std::size_t i = 0; i < rows; ++i) {
      if (i > 0) text += ',';
      text += row;
    }
    m_texts.push_back(std::move(text));
  }
}

const std::string& RowInserter::textFor(std::size_t left, std::size_t& size) const {
  std::size_t i = 0;
  while (kRowCounts[i] > left) ++i;
  size = kRowCounts[i];
  return m_texts[i];
}

// --- Transaction -------------------------------------------------------------------------

namespace {
void rollbackQuietly(sqlite3* db) {
  if (!sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
}
}  // namespace

Transaction::Transaction(Database& db) : m_db(db), m_guard(db.m_lock) {
  if (m_db.m_transactionDepth == 0) {
    m_db.m_rollbackOnly = false;
    m_db.exec("BEGIN IMMEDIATE");
    m_outer = true;
  }
  ++m_db.m_transactionDepth;
}

void Transaction::commit() {
  if (m_done) throw StoreError("Transaktion ist bereits abgeschlossen");
  if (!m_outer) {
    m_done = true;
    return;
  }
  if (m_db.m_transactionDepth > 1) throw StoreError("Transaktion: eine innere Transaktion ist noch offen");
  m_done = true;
  --m_db.m_transactionDepth;
  if (m_db.m_rollbackOnly) {
    // An inner part gave up; committing the rest would store half a change.
    m_db.m_rollbackOnly = false;
    rollbackQuietly(m_db.m_db);
    throw StoreError("Transaktion zurückgerollt: ein innerer Teil wurde nicht abgeschlossen");
  }
  if (sqlite3_exec(m_db.m_db, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) {
    const std::string text = errorText(m_db.m_db);
    rollbackQuietly(m_db.m_db);
    throw StoreError(text);
  }
}

Transaction::~Transaction() {
  if (m_outer) {
    if (!m_done) {
      --m_db.m_transactionDepth;
      m_db.m_rollbackOnly = false;
      rollbackQuietly(m_db.m_db);
    }
    return;
  }
  if (!m_done) m_db.m_rollbackOnly = true;
  --m_db.m_transactionDepth;
}

}  // namespace diz::native::store
