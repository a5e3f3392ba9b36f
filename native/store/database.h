// One SQLCipher database, keyed by the store key. Opening never deletes or rewrites a store it
// cannot read: a wrong key or a damaged file fails with StoreError and leaves the file alone.
// Every use of a connection holds its database lock (statement(), prepare(), exec(), a
// Transaction), so SQLite's own per-call mutex is not taken.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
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
  // One of the caller's own that holds the database lock until it goes (Database::prepare).
  Statement(sqlite3* db, std::string_view sql, std::unique_lock<std::recursive_mutex> held);

  // Parameters count from 1. Text and bytes are copied at once.
  Statement& bind(int index, std::string_view text);
  // Text read in place, not copied: for a string that stays alive and unchanged until this use
  // of the statement ends (its last step and column read, before the reset). A temporary
  // cannot be held.
  Statement& bindHeld(int index, const std::string& text);
  Statement& bindHeld(int index, std::string&& text) = delete;
  Statement& bindHeldOptional(int index, const std::optional<std::string>& text);
  Statement& bindHeldOptional(int index, std::optional<std::string>&& text) = delete;
  Statement& bind(int index, std::int64_t value);
  Statement& bindBlob(int index, std::string_view bytes);
  Statement& bindNull(int index);
  Statement& bindOptional(int index, const std::optional<std::string>& text);
  Statement& bindOptionalInteger(int index, const std::optional<std::int64_t>& value);
  Statement& bindFlag(int index, bool value);  // 1 or 0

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
  std::unique_lock<std::recursive_mutex> m_held;  // released after the statement is finalised
};

// One use of a statement the connection keeps (Database::statement). Holds the database lock
// for its whole life and resets the statement, bindings cleared, when it ends, so that no read
// stays open between uses.
class StatementUse {
 public:
  ~StatementUse();
  StatementUse(const StatementUse&) = delete;
  StatementUse& operator=(const StatementUse&) = delete;

  Statement* operator->() const { return m_statement; }
  Statement& operator*() const { return *m_statement; }

 private:
  friend class Database;
  StatementUse(std::unique_lock<std::recursive_mutex> lock, Statement& kept, bool* busy);
  StatementUse(std::unique_lock<std::recursive_mutex> lock, std::unique_ptr<Statement> own);

  std::unique_lock<std::recursive_mutex> m_lock;
  std::unique_ptr<Statement> m_own;  // a use nested in a use of the same text gets its own
  Statement* m_statement = nullptr;
  bool* m_busy = nullptr;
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
  // A column that came after the first stores were written, added in place when the table of
  // an older store lacks it. Table, name and definition are the caller's fixed texts.
  void addColumnIfMissing(const std::string& table, const std::string& name, const std::string& definition);
  // The statement of this text, prepared on its first use and kept for the connection's life.
  // Every statement of a fixed text goes through here:
  //   db.statement("SELECT ... WHERE room_id = ?1")->bind(1, roomId) ... step() / run()
  StatementUse statement(std::string_view sql);
  // A statement of the caller's own, finalised when it goes: for a text built for one call
  // (a varying number of parameters), which is not worth keeping. Holds the database lock for
  // its whole life.
  Statement prepare(std::string_view sql);
  std::int64_t lastInsertRowId() const;
  int changes() const;
  // The write-ahead log's pages a commit copies into the file once it holds this many (SQLite's
  // 1000 by default); 0: none, until checkpoint() is called.
  void setAutoCheckpoint(int pages);
  // Copies the write-ahead log's committed pages into the file, as far as no reader still needs
  // them (a passive checkpoint). StoreError on failure.
  void checkpoint();

  // Serialises every use of the connection across threads.
  std::recursive_mutex& lock() { return m_lock; }
  const std::string& path() const { return m_path; }

 private:
  friend class Transaction;
  Database(sqlite3* db, std::string path);

  struct Kept {
    std::unique_ptr<Statement> statement;
    bool busy = false;
  };
  // Looked up by the text as the caller has it, without a string made for each use.
  struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const noexcept { return std::hash<std::string_view>{}(text); }
  };

  sqlite3* m_db = nullptr;
  int m_transactionDepth = 0;
  bool m_rollbackOnly = false;  // an inner transaction ended without commit
  std::string m_path;
  mutable std::recursive_mutex m_lock;
  std::unordered_map<std::string, Kept, TextHash, std::equal_to<>> m_statements;  // by text; guarded by m_lock
};

// Rows written through statements of several rows each: one step, and one run of SQLite's
// program, per statement instead of per row. head is the statement's fixed text up to its values
// ("INSERT OR IGNORE INTO t (a, b)"); each row takes `columns` parameters, numbered on from the
// row before. The connection keeps one statement for each of the row counts it uses.
class RowInserter {
 public:
  RowInserter(Database& db, std::string_view head, int columns);

  // Writes rows 0 .. count-1 in that order; bindRow(statement, firstParameter, row) binds the
  // row's values at firstParameter, firstParameter + 1, ... (a text bound held must outlive the
  // call).
  template <class BindRow>
  void insert(std::size_t count, BindRow&& bindRow) {
    std::size_t done = 0;
    while (done < count) {
      std::size_t size = 0;
      const std::string& text = textFor(count - done, size);
      StatementUse use = m_db.statement(text);
      for (std::size_t row = 0; row < size; ++row) bindRow(*use, static_cast<int>(row) * m_columns + 1, done + row);
      use->run();
      done += size;
    }
  }

 private:
  // The text of the largest kept row count not above `left`, and that count.
  const std::string& textFor(std::size_t left, std::size_t& size) const;

  Database& m_db;
  int m_columns = 0;
  std::vector<std::string> m_texts;  // [i]: a statement of kRowCounts[i] rows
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
