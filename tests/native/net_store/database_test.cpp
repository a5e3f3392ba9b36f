/*
 * Tests the encrypted SQLite store against real files in a temporary folder that a fresh fixture
 * provides for each test. A typical test opens the store with a key, writes rows to a small notes
 * table, closes or abandons the connection, and then looks at the result from outside: by
 * reopening, by reading raw bytes, or through a plain SQLCipher connection. A connection or
 * transaction ends when its owner goes out of scope or is reset, so the bare braces in the tests
 * carry meaning. Other tests cover kept statements, nested transactions and the lock that threads
 * sharing a connection take in turn.
 */
#include "store/database.h"

#include "temp_dir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <map>
#include <set>

namespace diz::native::store {
namespace {

using diz::testing::TempDir;
namespace fs = std::filesystem;

constexpr const char* kKey = "q8J2m1VtY0bQ3xWc9ZrT5nLk7HgF4dSa6PeU2oIy1Bw=";
constexpr const char* kOtherKey = "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA=";
// Searched for as raw bytes in the store's files, so it has to be long and unusual enough not to
// turn up there by chance.
constexpr const char* kSecretValue = "Geheime Notiz 9f3a-77c1";

// Binary mode keeps the bytes unchanged, zero bytes included. A file that cannot be opened reads
// as an empty string and raises no error.
std::string readBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Name, size and bytes of every file in the folder.
std::map<std::string, std::string> snapshot(const std::string& dir) {
  std::map<std::string, std::string> files;
  // Keyed by the bare file name in a sorted map, so two snapshots compare equal whatever order the
  // folder is listed in, and a log file that appears or vanishes counts as a difference.
  for (const auto& entry : fs::directory_iterator(dir)) files[entry.path().filename()] = readBytes(entry.path());
  return files;
}

// May run on a store that already has the table. The id is SQLite's row id, which grows with each
// insert here, so ordering by it gives the order of insertion.
void createNotes(Database& db) { db.exec("CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY, body TEXT)"); }

void addNote(Database& db, const std::string& body) {
  db.prepare("INSERT INTO notes (body) VALUES (?)").bind(1, body).run();
}

// The statement holds the database lock until the function returns, so the list is read in one go
// even when other threads share the connection.
std::vector<std::string> notes(Database& db) {
  std::vector<std::string> result;
  Statement select = db.prepare("SELECT body FROM notes ORDER BY id");
  while (select.step()) result.push_back(select.text(0));
  return result;
}

// Whether another thread finds the database lock taken.
bool takenElsewhere(Database& db) {
  // The attempt has to come from a different thread: the one that holds the lock may take it
  // again, as a statement inside a transaction does. Waiting for the result keeps the captured
  // reference valid.
  return std::async(std::launch::async,
                    [&] {
                      if (!db.lock().try_lock()) return true;
                      // Given back on the thread that took it, otherwise the probe itself would
                      // leave the database locked.
                      db.lock().unlock();
                      return false;
                    })
      .get();
}

// Gives back the message so that a test can compare the exact text. An exception of another type
// passes through and fails the test by itself.
std::string storeErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const StoreError& error) {
    return error.what();
  }
  // Marks the test as failed but lets it go on, so the caller still gets an empty string to
  // compare.
  ADD_FAILURE() << "no StoreError";
  return {};
}

class DatabaseTest : public ::testing::Test {
 protected:
  // Two levels below the temporary folder and not created here, so opening the store has to make
  // both.
  std::string dir() const { return m_temp.path() + "/konto/speicher"; }
  std::string file() const { return dir() + "/diz_matrix.db"; }

  TempDir m_temp;
};

TEST_F(DatabaseTest, CreatesOwnerOnlyDirectoryAndReopensWithTheKey) {
  {
    auto db = Database::open(dir(), kKey);
    EXPECT_EQ(db->path(), file());
    createNotes(*db);
    addNote(*db, kSecretValue);
  }
  struct stat info {};
  ASSERT_EQ(::stat(dir().c_str(), &info), 0);
  // The mask strips the file type bits from the mode and leaves the permissions: owner may do
  // everything, group and others nothing.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat((m_temp.path() + "/konto").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  ASSERT_EQ(::stat(file().c_str(), &info), 0);
  // Looks at the bits for group and others alone: 0600 & 0077 is 0 and passes, 0644 & 0077 is 0044
  // and fails. What the owner may do is left open.
  EXPECT_EQ(info.st_mode & 0077, 0u);

  auto again = Database::open(dir(), kKey);
  EXPECT_EQ(notes(*again), std::vector<std::string>{kSecretValue});
}

// A connection keyed with the store key itself, as SQLCipher derives the page key on its own
// (and as every earlier store was written): the plain SQLCipher side of the file format.
std::vector<std::string> notesThroughSqlCipher(const std::string& path, const std::string& key,
                                               const std::string& add = {}) {
  sqlite3* db = nullptr;
  // Creates the file if it is missing, but not its folder, which the caller has to provide.
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), SQLITE_OK);
  // Has to come before the first access to the file. It returns OK for a wrong key too, because
  // nothing is read yet.
  EXPECT_EQ(sqlite3_key(db, key.data(), static_cast<int>(key.size())), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "PRAGMA cipher_page_size = 4096", nullptr, nullptr, nullptr), SQLITE_OK);
  // The first statement that touches the pages, so this is where a key that does not fit would
  // show.
  EXPECT_EQ(sqlite3_exec(db, "CREATE TABLE IF NOT EXISTS notes (id INTEGER PRIMARY KEY, body TEXT)", nullptr, nullptr,
                         nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  // With nothing to add, the function just reads what the store wrote.
  if (!add.empty()) {
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT INTO notes (body) VALUES (?)", -1, &insert, nullptr);
    sqlite3_bind_text(insert, 1, add.data(), static_cast<int>(add.size()), SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    sqlite3_finalize(insert);
  }
  std::vector<std::string> out;
  sqlite3_stmt* select = nullptr;
  sqlite3_prepare_v2(db, "SELECT body FROM notes ORDER BY id", -1, &select, nullptr);
  while (sqlite3_step(select) == SQLITE_ROW)
    out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(select, 0)));
  // Finalized before closing: sqlite3_close refuses a connection that still has unfinished
  // statements.
  sqlite3_finalize(select);
  sqlite3_close(db);
  return out;
}

// Reopening keys the connections with the page key derived once; the file stays what SQLCipher
// writes and reads with the store key, in both directions.
TEST_F(DatabaseTest, StoresKeyedWithTheStoreKeyItselfOpenAndStayReadable) {
  fs::create_directories(dir());
  // The file is born outside the Database class, so the open below meets a store it did not
  // create.
  EXPECT_EQ(notesThroughSqlCipher(file(), kKey, "vorher"), std::vector<std::string>{"vorher"});
  {
    auto db = Database::open(dir(), kKey);
    EXPECT_EQ(notes(*db), std::vector<std::string>{"vorher"});
    addNote(*db, "danach");
  }
  // The way back: a row added through Database has to be readable with the store key alone. The
  // block above has closed the connection by then.
  EXPECT_EQ(notesThroughSqlCipher(file(), kKey), (std::vector<std::string>{"vorher", "danach"}));
  auto again = Database::open(dir(), kKey);
  EXPECT_EQ(notes(*again), (std::vector<std::string>{"vorher", "danach"}));
  // Accepting files keyed in this way must not weaken the check of the key.
  EXPECT_NE(storeErrorOf([&] { Database::open(dir(), kOtherKey); }).find("falscher Schlüssel"), std::string::npos);
}

TEST_F(DatabaseTest, ConnectionSettings) {
  auto db = Database::open(dir(), kKey);
  struct Case {
    const char* pragma;
    std::string value;
  };
  // The journal mode is stored in the file, while synchronous and foreign_keys belong to the
  // connection and have to be set on every open. The value 2 is SQLite's FULL, which in WAL mode
  // syncs the log at each commit.
  for (const Case& c :
       {Case{"PRAGMA journal_mode", "wal"}, Case{"PRAGMA synchronous", "2"}, Case{"PRAGMA foreign_keys", "1"}}) {
    Statement statement = db->prepare(c.pragma);
    ASSERT_TRUE(statement.step());
    EXPECT_EQ(statement.text(0), c.value) << c.pragma;
  }
}

TEST_F(DatabaseTest, WrongKeyFailsAndLeavesTheFilesAlone) {
  {
    auto db = Database::open(dir(), kKey);
    createNotes(*db);
    addNote(*db, kSecretValue);
  }
  // Taken after the connection has closed, so the files are at rest and a later difference comes
  // from the failed open.
  const auto before = snapshot(dir());
  for (const std::string key : {kOtherKey, ""}) {
    const std::string text = storeErrorOf([&] { Database::open(dir(), key); });
    EXPECT_EQ(text, "Speicher lässt sich nicht öffnen: falscher Schlüssel oder beschädigte Datei (" + file() + ")");
    // Error texts may end up in logs or on screen, so the key must not be part of them.
    EXPECT_EQ(text.find(kKey), std::string::npos);
    // Compares the whole folder, so a side file left behind by the failed attempt is noticed as
    // well.
    EXPECT_EQ(snapshot(dir()), before) << "key '" << key << "'";
  }
  // The temporary that open returns lives until the end of the full expression, so the connection
  // is still there while the notes are read.
  EXPECT_EQ(notes(*Database::open(dir(), kKey)), std::vector<std::string>{kSecretValue});
}

TEST_F(DatabaseTest, DamagedFileFailsAndStaysAsItWas) {
  fs::create_directories(dir());
  std::string garbage;
  // A fixed pattern instead of random bytes, so a failure can be repeated. It starts 7, 138, 13;
  // since 131 is odd, all 256 byte values occur before it repeats. The 8192 bytes make two pages
  // of 4096.
  for (int i = 0; i < 8192; ++i) garbage += static_cast<char>((i * 131 + 7) % 256);
  { std::ofstream(file(), std::ios::binary) << garbage; }
  const auto before = snapshot(dir());
  for (const std::string key : {kKey, ""}) {
    const std::string text = storeErrorOf([&] { Database::open(dir(), key); });
    EXPECT_EQ(text, "Speicher lässt sich nicht öffnen: falscher Schlüssel oder beschädigte Datei (" + file() + ")");
    EXPECT_EQ(snapshot(dir()), before);
  }
  // Spells out what the snapshots imply: the damaged file is neither repaired nor replaced by an
  // empty store, so its owner can still try to rescue it.
  EXPECT_EQ(readBytes(file()), garbage);
}

TEST_F(DatabaseTest, StoredValuesAreEncryptedOnDisk) {
  auto db = Database::open(dir(), kKey);
  createNotes(*db);
  addNote(*db, kSecretValue);
  // While open (write-ahead log present) and after closing (checkpointed into the file).
  for (const auto& [name, bytes] : snapshot(dir())) EXPECT_EQ(bytes.find(kSecretValue), std::string::npos) << name;
  // Closes the connection, which moves the log into the main file; the value has to stay
  // unreadable there too.
  db.reset();
  EXPECT_EQ(readBytes(file()).find(kSecretValue), std::string::npos);
  // An unencrypted SQLite file begins with this text, so its absence shows that the header is
  // encrypted along with the rows.
  EXPECT_EQ(readBytes(file()).find("SQLite format 3"), std::string::npos);
}

// Without automatic copying, commits stay in the write-ahead log (where reads find them) and the
// file grows only by a checkpoint; from then on commits copy the log again by themselves.
TEST_F(DatabaseTest, ACheckpointCopiesWhatCommitsLeftInTheLog) {
  auto db = Database::open(dir(), kKey);
  createNotes(*db);
  // Brings the table's own pages into the file first, so that the size taken next is a steady
  // starting point.
  db->checkpoint();
  const auto fileSize = [this] { return std::filesystem::file_size(file()); };
  const std::uintmax_t empty = fileSize();
  db->setAutoCheckpoint(0);
  const std::string body(3000, 'n');
  {
    // One transaction around the inserts makes a single large commit, instead of 2000 small ones
    // that would each be synced.
    Transaction tx(*db);
    for (int i = 0; i < 2000; ++i) addNote(*db, body);
    tx.commit();
  }
  EXPECT_EQ(fileSize(), empty) << "the commit left its pages in the log";
  // Reads combine the file with the log, so the rows are visible before they are copied.
  EXPECT_EQ(notes(*db).size(), 2000u);
  db->checkpoint();
  const std::uintmax_t copied = fileSize();
  // 2000 bodies of 3000 bytes are 6,000,000 bytes of text alone, and the file has to grow by more
  // than that.
  EXPECT_GT(copied, empty + 2000u * 3000u) << "the pages are in the file";

  // The threshold counts pages. The 1000 rows below hold 3,000,000 bytes, over 730 pages of 4096,
  // so their commit is well past 100.
  db->setAutoCheckpoint(100);
  {
    Transaction tx(*db);
    for (int i = 0; i < 1000; ++i) addNote(*db, body);
    tx.commit();
  }
  // Measured while the connection is still open, so the growth comes from the commit and not from
  // the copying done on close.
  EXPECT_GT(fileSize(), copied) << "a large commit copies the log by itself again";
  db.reset();
  auto again = Database::open(dir(), kKey);
  EXPECT_EQ(notes(*again).size(), 3000u);
}

TEST_F(DatabaseTest, WithoutKeyTheStoreIsPlain) {
  {
    auto db = Database::open(dir(), "");
    createNotes(*db);
    addNote(*db, kSecretValue);
  }
  // The counterpart to the encryption test: the same search does find the value in a plain file,
  // so not finding it there means something.
  EXPECT_NE(readBytes(file()).find(kSecretValue), std::string::npos);
  // A plain file is not converted or accepted when a key is given; opening it is an error.
  EXPECT_FALSE(storeErrorOf([&] { Database::open(dir(), kKey); }).empty());
}

TEST_F(DatabaseTest, StatementErrorsCarrySqliteMessage) {
  auto db = Database::open(dir(), kKey);
  EXPECT_EQ(storeErrorOf([&] { db->exec("SELECT * FROM missing"); }), "no such table: missing");
  // Fails while the text is being parsed, before anything is bound or run.
  EXPECT_EQ(storeErrorOf([&] { db->prepare("SELEKT 1"); }), "near \"SELEKT\": syntax error");
  db->exec("CREATE TABLE t (id INTEGER PRIMARY KEY, v TEXT NOT NULL)");
  // The NULL is accepted when it is bound. The constraint is checked when the insert runs, so this
  // error comes from run().
  const std::string text = storeErrorOf([&] { db->prepare("INSERT INTO t (v) VALUES (?)").bindNull(1).run(); });
  EXPECT_EQ(text, "NOT NULL constraint failed: t.v");
  EXPECT_EQ(text.find(kKey), std::string::npos);
}

TEST_F(DatabaseTest, ValuesRoundTrip) {
  auto db = Database::open(dir(), kKey);
  db->exec("CREATE TABLE v (t TEXT, i INTEGER, b BLOB, o TEXT)");
  // The length is given because the data starts with a zero byte, which would end a C string at
  // once. The literal is split so that the "e" of "end" is not read as a further hex digit of
  // \xff. Three bytes and three letters make 6.
  const std::string blob(
      "\0\x01\xff"
      "end",
      6);
  db->prepare("INSERT INTO v VALUES (?, ?, ?, ?)")
      .bind(1, std::string_view("Grüße"))
      .bind(2, std::int64_t{-9007199254740993})
      .bindBlob(3, blob)
      .bindOptional(4, std::nullopt)
      .run();
  EXPECT_EQ(db->lastInsertRowId(), 1);
  EXPECT_EQ(db->changes(), 1);
  Statement select = db->prepare("SELECT t, i, b, o FROM v");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.text(0), "Grüße");
  // Its magnitude is 2^53 + 1, the first whole number a double cannot hold. Passing through a
  // double anywhere would give back ...992.
  EXPECT_EQ(select.integer(1), -9007199254740993);
  // Reading the blob as text has to go by its stored length, since stopping at a zero byte would
  // return nothing.
  EXPECT_EQ(select.text(2), blob);
  EXPECT_TRUE(select.isNull(3));
  EXPECT_EQ(select.optionalText(3), std::nullopt);
  EXPECT_EQ(select.optionalText(0), "Grüße");
  EXPECT_FALSE(select.step());
}

TEST_F(DatabaseTest, AKeptStatementStartsEveryUseAfresh) {
  auto db = Database::open(dir(), kKey);
  createNotes(*db);
  for (const char* body : {"a", "b", "c"}) db->statement("INSERT INTO notes (body) VALUES (?1)")->bind(1, body).run();
  {
    // Left after its first row, and with a value bound.
    auto first = db->statement("SELECT body FROM notes WHERE id >= coalesce(?1, 1) ORDER BY id");
    // With 2 bound, the select starts at the second row; without a binding, coalesce turns the
    // NULL into 1 and it starts at the first.
    first->bind(1, std::int64_t{2});
    ASSERT_TRUE(first->step());
    EXPECT_EQ(first->text(0), "b");
  }
  // The same text again, so the kept statement is used once more. A leftover binding would give
  // "b" here, a leftover position "c".
  auto again = db->statement("SELECT body FROM notes WHERE id >= coalesce(?1, 1) ORDER BY id");
  ASSERT_TRUE(again->step());
  EXPECT_EQ(again->text(0), "a") << "no binding and no position stay from the last use";
}

TEST_F(DatabaseTest, AUseInsideAUseOfTheSameTextGetsAStatementOfItsOwn) {
  auto db = Database::open(dir(), kKey);
  createNotes(*db);
  for (const char* body : {"a", "b"}) addNote(*db, body);
  const char* const sql = "SELECT body FROM notes WHERE body >= ?1 ORDER BY id";
  std::vector<std::string> pairs;
  // The outer use is still stepping when the inner one asks for the same text. Sharing one
  // statement would rebind and rewind the outer loop.
  auto outer = db->statement(sql);
  outer->bind(1, "a");
  while (outer->step()) {
    auto inner = db->statement(sql);
    inner->bind(1, outer->text(0));
    while (inner->step()) pairs.push_back(outer->text(0) + inner->text(0));
  }
  // For the outer "a" the inner select finds "a" and "b", for the outer "b" just "b".
  EXPECT_EQ(pairs, (std::vector<std::string>{"aa", "ab", "bb"}));
}

TEST_F(DatabaseTest, AUseHoldsTheDatabaseLock) {
  auto db = Database::open(dir(), kKey);
  createNotes(*db);
  {
    // The statement is not stepped: having the handle is enough to hold the lock.
    auto use = db->statement("SELECT count(*) FROM notes");
    EXPECT_TRUE(takenElsewhere(*db));
  }
  EXPECT_FALSE(takenElsewhere(*db));
}

TEST_F(DatabaseTest, EveryRoadToTheConnectionHoldsTheLock) {
  auto db = Database::open(dir(), kKey);
  createNotes(*db);
  struct Road {
    const char* name;
    // Each road calls whileHeld while its statement or transaction is still alive, so the probe
    // runs in the middle of the use.
    std::function<void(const std::function<void()>& whileHeld)> use;
  };
  const std::vector<Road> roads = {
      {"a statement of one's own",
       [&](const std::function<void()>& whileHeld) {
         Statement own = db->prepare("SELECT count(*) FROM notes");
         whileHeld();
       }},
      {"a statement of one's own, moved on",
       [&](const std::function<void()>& whileHeld) {
         Statement first = db->prepare("SELECT count(*) FROM notes");
         // The lock has to move along with the statement and be released just once, although both
         // objects are destroyed at the end of the lambda.
         Statement moved(std::move(first));
         ASSERT_TRUE(moved.step());
         whileHeld();
       }},
      {"a transaction",
       [&](const std::function<void()>& whileHeld) {
         Transaction tx(*db);
         whileHeld();
       }},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    // Guards against a road that returns early: a failed ASSERT inside a lambda leaves the lambda
    // alone, and the lock would then go unchecked.
    bool checked = false;
    road.use([&] {
      EXPECT_TRUE(takenElsewhere(*db));
      checked = true;
    });
    EXPECT_TRUE(checked);
    EXPECT_FALSE(takenElsewhere(*db));
  }
}

TEST_F(DatabaseTest, ThreadsSharingAConnectionTakeTurns) {
  auto db = Database::open(dir(), kKey);
  createNotes(*db);
  constexpr int kThreads = 4;
  constexpr int kEach = 150;
  std::vector<std::future<void>> writers;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value because the loop goes on changing t; the database is
    // shared by reference, which the get() calls below keep valid.
    writers.push_back(std::async(std::launch::async, [&, t] {
      for (int i = 0; i < kEach; ++i) {
        const std::string body = std::to_string(t) + "/" + std::to_string(i);
        // Mixes three ways of writing, 50 turns of each per thread: a transaction with a kept
        // statement, a statement of one's own, and a lookup followed by an insert.
        if (i % 3 == 0) {
          Transaction tx(*db);
          db->statement("INSERT INTO notes (body) VALUES (?1)")->bindHeld(1, body).run();
          tx.commit();
        } else if (i % 3 == 1) {
          db->prepare("INSERT INTO notes (body) VALUES (?1)").bindHeld(1, body).run();
        } else {
          auto use = db->statement("SELECT count(*) FROM notes WHERE body = ?1");
          use->bindHeld(1, body);
          ASSERT_TRUE(use->step());
          ASSERT_EQ(use->integer(0), 0);
          // The lookup is still in scope and holds the lock, so no other thread gets between the
          // count and this insert.
          db->statement("INSERT INTO notes (body) VALUES (?1)")->bind(1, body).run();
        }
      }
    }));
  }
  // Waits for each thread and rethrows what it threw, so an exception in a writer fails the test.
  for (auto& writer : writers) writer.get();
  const std::vector<std::string> stored = notes(*db);
  EXPECT_EQ(stored.size(), std::size_t{kThreads * kEach});
  // A set drops duplicates, so equal sizes mean that the 600 bodies are distinct and none was
  // written twice in place of another.
  EXPECT_EQ(std::set<std::string>(stored.begin(), stored.end()).size(), stored.size());
  Statement check = db->prepare("PRAGMA integrity_check");
  ASSERT_TRUE(check.step());
  EXPECT_EQ(check.text(0), "ok");
}

TEST_F(DatabaseTest, HeldTextIsReadWhereItLies) {
  auto db = Database::open(dir(), kKey);
  db->exec("CREATE TABLE h (a TEXT, b TEXT)");
  // Named variables that outlive the statements: text bound as held must stay unchanged until the
  // statement is done with it.
  const std::string text = "Grüße aus der Küche";
  const std::string empty;
  const std::optional<std::string> some = std::string("da"), none;
  const char* const insert = "INSERT INTO h VALUES (?1, ?2)";
  db->statement(insert)->bindHeld(1, text).bindHeldOptional(2, some).run();
  // An empty text and a missing one are different values: the first has to be stored as text of
  // length 0, the second as NULL.
  db->statement(insert)->bindHeld(1, empty).bindHeldOptional(2, none).run();
  {
    // A column that echoes the held parameter reads the caller's text.
    auto echo = db->statement("SELECT ?1 || '!'");
    echo->bindHeld(1, text);
    ASSERT_TRUE(echo->step());
    EXPECT_EQ(echo->text(0), text + "!");
  }
  {
    // The next use of the kept statement starts without the held text.
    auto echo = db->statement("SELECT ?1 || '!'");
    // An unbound parameter is NULL, and NULL joined with '!' stays NULL. A text left from the last
    // use would give a value here.
    ASSERT_TRUE(echo->step());
    EXPECT_TRUE(echo->isNull(0));
  }
  Statement select = db->prepare("SELECT a, b FROM h ORDER BY rowid");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.text(0), text);
  EXPECT_EQ(select.optionalText(1), "da");
  ASSERT_TRUE(select.step());
  EXPECT_EQ(select.text(0), "");
  EXPECT_FALSE(select.isNull(0));
  EXPECT_TRUE(select.isNull(1));
  EXPECT_FALSE(select.step());
}

TEST_F(DatabaseTest, AStatementThatDoesNotPrepareIsNotKept) {
  auto db = Database::open(dir(), kKey);
  // The second attempt shows that the first left nothing behind: it has to fail with the same
  // message.
  for (int attempt = 0; attempt < 2; ++attempt) {
    EXPECT_EQ(storeErrorOf([&] { db->statement("SELECT body FROM notes"); }), "no such table: notes");
  }
  createNotes(*db);
  addNote(*db, "a");
  // The same text that failed before now prepares, because the table exists.
  auto select = db->statement("SELECT body FROM notes");
  ASSERT_TRUE(select->step());
  EXPECT_EQ(select->text(0), "a");
}

TEST_F(DatabaseTest, TransactionWithoutCommitLeavesNothing) {
  auto db = Database::open(dir(), kKey);
  createNotes(*db);
  {
    // Leaving the block without commit() rolls back both inserts.
    Transaction transaction(*db);
    addNote(*db, "a");
    addNote(*db, "b");
  }
  EXPECT_TRUE(notes(*db).empty());
  {
    Transaction transaction(*db);
    addNote(*db, "c");
    transaction.commit();
  }
  EXPECT_EQ(notes(*db), std::vector<std::string>{"c"});
}

TEST_F(DatabaseTest, NestedTransactions) {
  auto db = Database::open(dir(), kKey);
  createNotes(*db);

  {  // Both commit: stored.
    Transaction outer(*db);
    addNote(*db, "1");
    {
      Transaction inner(*db);
      addNote(*db, "2");
      inner.commit();
    }
    outer.commit();
  }
  EXPECT_EQ(notes(*db), (std::vector<std::string>{"1", "2"}));

  {  // The inner part gives up: the outer commit fails and nothing of either stays.
    Transaction outer(*db);
    addNote(*db, "3");
    {
      // Ending the inner transaction without a commit does not undo "4" alone; it dooms the whole,
      // so the outer commit has to throw.
      Transaction inner(*db);
      addNote(*db, "4");
    }
    EXPECT_THROW(outer.commit(), StoreError);
  }
  EXPECT_EQ(notes(*db), (std::vector<std::string>{"1", "2"}));

  {  // The outer gives up after the inner committed: nothing stays.
    Transaction outer(*db);
    {
      Transaction inner(*db);
      addNote(*db, "5");
      // An inner commit makes nothing permanent by itself; the outermost transaction decides.
      inner.commit();
    }
  }
  EXPECT_EQ(notes(*db), (std::vector<std::string>{"1", "2"}));

  {  // After all of that the next transaction starts fresh.
    Transaction next(*db);
    addNote(*db, "6");
    next.commit();
    // A transaction can be committed once. The second call throws, and row "6" stays stored.
    EXPECT_THROW(next.commit(), StoreError);
  }
  EXPECT_EQ(notes(*db), (std::vector<std::string>{"1", "2", "6"}));
}

TEST_F(DatabaseTest, OuterCommitWhileInnerOpenFails) {
  auto db = Database::open(dir(), kKey);
  createNotes(*db);
  {
    Transaction outer(*db);
    Transaction inner(*db);
    addNote(*db, "x");
    // The inner transaction is still open at this point, so the outer commit is refused and "x" is
    // rolled back when the block ends.
    EXPECT_THROW(outer.commit(), StoreError);
  }
  EXPECT_TRUE(notes(*db).empty());
}

// A process killed right after its commit: the row is there when the store opens again.
TEST_F(DatabaseTest, CommitSurvivesAKilledProcess) {
  { createNotes(*Database::open(dir(), kKey)); }
  // The child sends one byte through this pipe after its commit, so that the parent does not kill
  // it too early.
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  // No connection is open at this point, as SQLite connections must not be carried across a fork.
  // Parent and child open their own.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  // The child leaves this branch through _exit or the kill, so it neither runs the remaining tests
  // nor removes the parent's temporary folder.
  if (child == 0) {
    ::close(ready[0]);
    try {
      auto db = Database::open(dir(), kKey);
      Transaction transaction(*db);
      addNote(*db, kSecretValue);
      transaction.commit();
      const char done = 'c';
      if (::write(ready[1], &done, 1) != 1) ::_exit(2);
    } catch (...) {
      ::_exit(3);
    }
    for (;;) ::pause();  // killed here, connection never closed
  }
  ::close(ready[1]);
  char signal = 0;
  // Blocks until the commit is done. If the child exits early the pipe closes and read returns 0,
  // which works because the parent has closed its own write end.
  ASSERT_EQ(::read(ready[0], &signal, 1), 1);
  ::close(ready[0]);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  // Collects the child before the store is opened again, so the killed process no longer holds any
  // file locks.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status));

  auto db = Database::open(dir(), kKey);
  EXPECT_EQ(notes(*db), std::vector<std::string>{kSecretValue});
}

TEST_F(DatabaseTest, AWrongKeyLeavesTheWalOfACrashAlone) {
  // The files as a crash leaves them: the main file, the WAL with the last commit and its index,
  // copied while the writing connection is still open.
  const std::string crashed = m_temp.path() + "/abgestuerzt";
  {
    auto db = Database::open(dir(), kKey);
    createNotes(*db);
    addNote(*db, kSecretValue);
    // Confirms the starting point: a clean close would have folded the log into the file and
    // removed it, and there would be no crash to imitate.
    ASSERT_TRUE(fs::exists(file() + "-wal"));
    fs::create_directories(crashed);
    // The main name is kept in the copy because SQLite finds the log and the index by adding these
    // suffixes to it.
    for (const char* suffix : {"", "-wal", "-shm"}) fs::copy_file(file() + suffix, crashed + "/diz_matrix.db" + suffix);
  }
  // The index may take a reader's marks; the file and the WAL stay byte for byte.
  auto withoutIndex = [&] {
    auto files = snapshot(crashed);
    // Expects the index to be there, so a missing one is reported and not silently skipped.
    EXPECT_EQ(files.erase("diz_matrix.db-shm"), 1u);
    return files;
  };
  const auto before = withoutIndex();
  ASSERT_EQ(before.size(), 2u);
  for (const std::string key : {kOtherKey, ""}) {
    SCOPED_TRACE("key '" + key + "'");
    const std::string text = storeErrorOf([&] { Database::open(crashed, key); });
    EXPECT_EQ(text, "Speicher lässt sich nicht öffnen: falscher Schlüssel oder beschädigte Datei (" + crashed +
                        "/diz_matrix.db)");
    EXPECT_EQ(withoutIndex(), before);
  }
  // The failed attempts must not have cost the log its last commit: the right key still finds the
  // row.
  EXPECT_EQ(notes(*Database::open(crashed, kKey)), std::vector<std::string>{kSecretValue});
}

TEST_F(DatabaseTest, RefusesFileNamesThatLeaveTheDirectory) {
  // Such names are refused with a StoreError; the wording is left open here, it just must not be
  // empty.
  for (const std::string name : {"", "..", "../x.db", "a/b.db"})
    EXPECT_FALSE(storeErrorOf([&] { Database::open(dir(), kKey, name); }).empty()) << name;
}

}  // namespace
}  // namespace diz::native::store
