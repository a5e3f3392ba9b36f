/*
 * Opens an SQLCipher file through the SQLite C API and runs queries on it, reporting SQLite
 * failures as LegacyDatabaseError. The constructor chooses the file, hands over the key and the
 * cipher parameters and proves them with a first read; integer and eachKeyValue then prepare and
 * step their statements on the connection it leaves behind. Failures while opening or proving
 * close the handle by hand, because the destructor does not run for an object whose constructor
 * threw.
 */
#include "umzug/legacy/legacy_database.h"

#include "log/dev_log.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace diz::umzug {

namespace {

std::string messageOf(sqlite3* db) { return db ? std::string(sqlite3_errmsg(db)) : std::string("kein Speicher"); }

void exec(sqlite3* db, const QByteArray& sql) {
  char* error = nullptr;
  if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
    // The message is copied first, because sqlite3_free releases the buffer that error points to.
    const std::string text = error ? error : messageOf(db);
    sqlite3_free(error);
    throw LegacyDatabaseError(text);
  }
}

std::optional<QByteArray> textOf(sqlite3_stmt* statement, int column) {
  if (sqlite3_column_type(statement, column) != SQLITE_TEXT) return std::nullopt;
  // The text is fetched before its length, the order SQLite asks for. The explicit length keeps a
  // text with embedded zero bytes whole, and the copy outlives the next step, which invalidates
  // the pointer.
  const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return QByteArray(bytes, sqlite3_column_bytes(statement, column));
}

// Finalizes on every way out, also when a row callback throws. After a failed prepare the handle
// is null, and finalizing null does nothing.
struct Statement {
  sqlite3_stmt* handle = nullptr;
  ~Statement() { sqlite3_finalize(handle); }
};

}  // namespace

LegacyDatabase::LegacyDatabase(const QString& path, const QString& key, const LegacyCipherSettings& cipher) {
  QString openPath = path;
  int flags = SQLITE_OPEN_READONLY;
  const QString wal = path + QStringLiteral("-wal");
  // size() is 0 for a missing file as well as for an empty one, so only a WAL with content leads
  // to the copy.
  if (QFileInfo(wal).size() > 0) {
    m_copy = std::make_unique<QTemporaryDir>();
    if (!m_copy->isValid())
      throw LegacyDatabaseError("keine Arbeitskopie möglich: " + m_copy->errorString().toStdString());
    openPath = m_copy->filePath(QFileInfo(path).fileName());
    // SQLite finds a WAL by the database's name plus "-wal", so both copies must keep that pairing
    // or the commits in the WAL would go unseen.
    if (!QFile::copy(path, openPath) || !QFile::copy(wal, openPath + QStringLiteral("-wal"))) {
      throw LegacyDatabaseError("keine Arbeitskopie möglich");
    }
    // The copy is this connection's own: it may write the WAL index beside it.
    flags = SQLITE_OPEN_READWRITE;
  }
  const QByteArray file = QFile::encodeName(openPath);
  // Never created: a missing file is an error here, not an empty database.
  if (sqlite3_open_v2(file.constData(), &m_db, flags, nullptr) != SQLITE_OK) {
    // Even a failed open usually leaves a handle, which holds the message and still has to be
    // closed; the text is taken before that.
    const std::string text = messageOf(m_db);
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    throw LegacyDatabaseError(text);
  }
  try {
    const QByteArray password = key.toUtf8();
    if (sqlite3_key(m_db, password.constData(), static_cast<int>(password.size())) != SQLITE_OK) fail("key");
    exec(m_db, "PRAGMA kdf_iter = " + QByteArray::number(cipher.kdfIterations));
    exec(m_db, "PRAGMA cipher_page_size = " + QByteArray::number(cipher.pageSize));
    exec(m_db, cipher.useHmac ? QByteArray("PRAGMA cipher_use_hmac = ON") : QByteArray("PRAGMA cipher_use_hmac = OFF"));
    // The first read decrypts the first page: a wrong key or another format fails here.
    exec(m_db, "SELECT count(*) FROM sqlite_master");
  } catch (...) {
    sqlite3_close_v2(m_db);
    m_db = nullptr;
    throw;
  }
  try {
    exec(m_db, "PRAGMA busy_timeout = 800");
  } catch (const LegacyDatabaseError& e) {
    log::devLog(QStringLiteral("Umzug"), QStringLiteral("Frist nicht setzbar: ") + QString::fromUtf8(e.what()));
  }
}

LegacyDatabase::~LegacyDatabase() {
  if (m_db) sqlite3_close_v2(m_db);
}

void LegacyDatabase::fail(const char* what) const {
  throw LegacyDatabaseError(std::string(what) + ": " + messageOf(m_db));
}

std::optional<qint64> LegacyDatabase::integer(const char* sql) {
  Statement s;
  if (sqlite3_prepare_v2(m_db, sql, -1, &s.handle, nullptr) != SQLITE_OK) throw LegacyDatabaseError(messageOf(m_db));
  const int rc = sqlite3_step(s.handle);
  // No row and SQL NULL both give none, while a COUNT(*) over an empty table still yields a row
  // and so gives 0.
  if (rc == SQLITE_DONE) return std::nullopt;
  if (rc != SQLITE_ROW) throw LegacyDatabaseError(messageOf(m_db));
  if (sqlite3_column_type(s.handle, 0) == SQLITE_NULL) return std::nullopt;
  return sqlite3_column_int64(s.handle, 0);
}

void LegacyDatabase::eachKeyValue(
    const char* sql,
    const std::function<void(const std::optional<QByteArray>& k, const std::optional<QByteArray>& v)>& row) {
  Statement s;
  if (sqlite3_prepare_v2(m_db, sql, -1, &s.handle, nullptr) != SQLITE_OK) throw LegacyDatabaseError(messageOf(m_db));
  for (;;) {
    const int rc = sqlite3_step(s.handle);
    if (rc == SQLITE_DONE) return;
    if (rc != SQLITE_ROW) throw LegacyDatabaseError(messageOf(m_db));
    // Called once per row, in the order SQLite delivers them; an exception from the callback ends
    // the loop and reaches the caller.
    row(textOf(s.handle, 0), textOf(s.handle, 1));
  }
}

}  // namespace diz::umzug
