// One SQLCipher database, keyed by the store key. Opening never deletes or rewrites a store it
// cannot read: a wrong key or a damaged file fails with StoreError and leaves the file alone.
// Connections are used from one thread at a time (the owner serialises with its own lock).
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace diz::native::store {

class StoreError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class Statement {
 public:
  Statement(sqlite3* db, std::string_view sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  Statement(Statement&& other) noexcept;

  // Parameters count from 1.
  Statement& bind(int index, std::string_view text);
  Statement& bind(int index, std::int64_t value);
  Statement& bindBlob(int index, std::string_view bytes);
  Statement& bindNull(int index);
  Statement& bindOptional(int index, const std::optional<std::string>& text);

  // True while a row is ready; false when done. StoreError on failure.
  bool step();
  void run();  // step to the end (statements without rows)
  void reset();

  // Columns count from 0.
  std::string text(int column) const;
  std::optional<std::string> optionalText(int column) const;
  std::int64_t integer(int column) const;
  bool isNull(int column) const;

 private:
  sqlite3* m_db = nullptr;
  sqlite3_stmt* m_stmt = nullptr;
};

class Database {
 public:
  // Opens or creates <directory>/<fileName> with the key (empty key: an unencrypted store).
  // Creates the directory when missing. StoreError when the key is wrong or the file damaged;
  // its text never contains the key.
  static std::shared_ptr<Database> open(const std::string& directory, const std::string& key,
                                        const std::string& fileName = "diz_matrix.db");
  ~Database();
  Database(const Database&) = delete;
  Database& operator=(const Database&) = delete;

  void exec(std::string_view sql);  // one or more statements without rows
  Statement prepare(std::string_view sql);
  std::int64_t lastInsertRowId() const;
  int changes() const;

  // Serialises every use of the connection across threads.
  std::recursive_mutex& lock() { return m_lock; }
  const std::string& path() const { return m_path; }

 private:
  friend class Transaction;
  Database(sqlite3* db, std::string path);
  sqlite3* m_db = nullptr;
  int m_transactionDepth = 0;
  bool m_rollbackOnly = false;  // an inner transaction ended without commit
  std::string m_path;
  std::recursive_mutex m_lock;
};

// BEGIN IMMEDIATE on construction, ROLLBACK on destruction unless commit() ran. Holds the
// database lock for its whole life. Nests: an inner transaction joins the outer one.
class Transaction {
 public:
  explicit Transaction(Database& db);
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void commit();

 private:
  Database& m_db;
  std::unique_lock<std::recursive_mutex> m_guard;
  bool m_outer = false;
  bool m_done = false;
};

}  // namespace diz::native::store
