#pragma once

// One read-only connection to the earlier version's SQLCipher file, closed when it goes.

#include "umzug/legacy/legacy_database_reader.h"

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <stdexcept>

class QTemporaryDir;

struct sqlite3;

namespace diz::umzug {

class LegacyDatabaseError : public std::runtime_error {
 public:
  explicit LegacyDatabaseError(const std::string& text) : std::runtime_error(text) {}
};

class LegacyDatabase {
 public:
  // A WAL beside the file holds commits the file does not have yet; reading them needs the WAL's
  // index file, which a read-only connection of this library version cannot do without writing
  // one beside the file. Then the file and its WAL (both encrypted) are copied into a private
  // temporary folder, read there and removed with it; the originals stay untouched.
  // Opens path read-only with key as the password and the cipher settings, and reads the schema
  // once, which fails for a wrong key or a file of another format. Then sets the busy timeout;
  // when that fails it logs and the database is used anyway.
  LegacyDatabase(const QString& path, const QString& key, const LegacyCipherSettings& cipher);
  ~LegacyDatabase();
  LegacyDatabase(const LegacyDatabase&) = delete;
  LegacyDatabase& operator=(const LegacyDatabase&) = delete;

  // The first column of the first row as an integer; none when the row or value is missing.
  std::optional<qint64> integer(const char* sql);
  // Each row's two columns: a text (as UTF-8) or none when the value is no text.
  void eachKeyValue(
      const char* sql,
      const std::function<void(const std::optional<QByteArray>& k, const std::optional<QByteArray>& v)>& row);

 private:
  [[noreturn]] void fail(const char* what) const;
  std::unique_ptr<QTemporaryDir> m_copy;
  sqlite3* m_db = nullptr;
};

}  // namespace diz::umzug
