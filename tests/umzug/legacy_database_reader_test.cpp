// The earlier version's database read from files made by the same library: what each table gives,
// and the fallbacks for a missing file, a wrong key, another format, a failing count and broken
// rows; a WAL beside the file counts and stays as it was. The store reads the file on a worker
// thread.
#include "umzug/legacy/legacy_database_reader.h"

#include "backend/storage/in_memory_secure_store.h"
#include "dev_log_capture.h"
#include "legacy_fixture.h"
#include "log/debug_log.h"
#include "run_task.h"
#include "test_text.h"
#include "umzug/legacy/legacy_store.h"

#include <gtest/gtest.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sqlite3.h>

namespace diz::umzug {
namespace {

using backend::testing::DevLogCapture;
using testing::LegacyDatabaseFixture;

// The ü makes the key more than plain ASCII, so the file is keyed from a UTF-8 std::string while
// the reader gets the same key as a QString; both have to end up as the same bytes.
const std::string kKey = "alter-schlüssel";

// Each test starts with an empty folder and a reader bound to it. file() asks the reader for the
// path, so a database written by a test lies exactly where the reader looks.
class LegacyReaderTest : public ::testing::Test {
 protected:
  QString key() const { return q(kKey); }
  std::string file() const { return reader.databasePath().toStdString(); }
  // Compares the whole text, so a single changed word or count in a note makes this false.
  bool noted(const QString& text) const {
    for (const log::DebugLogEntry& e : log::DebugLog::instance().entriesSnapshot())
      if (e.text == text) return true;
    return false;
  }
  // The debug log is one instance for the whole process; without the clear, an entry of an earlier
  // test could satisfy noted().
  void SetUp() override { log::DebugLog::instance().clear(); }

  QTemporaryDir dir;
  // Declared after dir because members are initialised in this order and the settings take
  // dir.path().
  LegacyDatabaseReader reader{LegacyDatabaseReader::Settings{dir.path(), {}}};
};

TEST_F(LegacyReaderTest, AMissingFileIsFoundFalseWithCountsOfZero) {
  const LegacySessionRead read = reader.readSessions(key());
  EXPECT_FALSE(read.found);
  EXPECT_EQ(read.rowsRead, 0);
  EXPECT_EQ(read.roomCount, 0);
  EXPECT_FALSE(read.error);
  // A missing file gives the number 0, while an unreadable one further down gives no number at
  // all: "nothing there" and "unknown" stay apart.
  EXPECT_EQ(reader.countSessions(key()), 0);
  EXPECT_FALSE(reader.readClientSession(key()));
  EXPECT_FALSE(reader.readSecrets(key()).masterKey);
  // Reading created nothing.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

TEST_F(LegacyReaderTest, ReadsTheLoginSessionsRoomsAndSecrets) {
  {
    // The fixture lives only in this block, so it is destroyed before the reader opens the same
    // file.
    LegacyDatabaseFixture db(file(), kKey);
    db.setClient({{"token", "alt-token"},
                  {"user_id", "@ada:alt.test"},
                  {"homeserver_url", "https://alt.test"},
                  {"device_id", "ALTGERAET"}});
    db.addRooms(3);
    testing::LegacyMegolm megolm("@ada:alt.test");
    db.addSession("!a:alt.test", megolm.sessionId(), megolm.inboundPickle(), "curve-a");
    // "p2" is no real pickle, yet the row is expected back: the reader checks that the fields are
    // there, not that libolm could load them.
    db.addSession("!b:alt.test", "s2", "p2", "");
    db.addSecret("m.cross_signing.master", "m-seed");
    db.addSecret("m.cross_signing.self_signing", "s-seed");
    db.addSecret("m.cross_signing.user_signing", "u-seed");
    db.addSecret("m.megolm_backup.v1", "b-key");
  }
  const LegacySessionRead read = reader.readSessions(key());
  EXPECT_TRUE(read.found);
  EXPECT_FALSE(read.error);
  // The count comes from the rooms table, not from the sessions: three rooms were added, but the
  // two sessions name only two.
  EXPECT_EQ(read.roomCount, 3);
  EXPECT_EQ(read.rowsRead, 2);
  ASSERT_EQ(read.sessions.size(), 2);
  // The checks by index rely on the row of room a coming before that of room b.
  EXPECT_EQ(read.sessions[0].roomId, s("!a:alt.test"));
  EXPECT_EQ(read.sessions[0].senderKey, s("curve-a"));
  // QString() equals an empty string as well as a null one, so this holds for either form of "no
  // sender key".
  EXPECT_EQ(read.sessions[1].senderKey, QString());
  EXPECT_EQ(reader.countSessions(key()), 2);

  const std::optional<LegacyClientSession> login = reader.readClientSession(key());
  ASSERT_TRUE(login);
  EXPECT_EQ(login->accessToken, s("alt-token"));
  EXPECT_EQ(login->userId, s("@ada:alt.test"));
  EXPECT_EQ(login->homeServerUrl, s("https://alt.test"));

  const LegacySecrets secrets = reader.readSecrets(key());
  EXPECT_TRUE(secrets.hasCrossSigning());
  EXPECT_EQ(secrets.selfSigningKey, s("s-seed"));
  EXPECT_EQ(secrets.keyBackupKey, s("b-key"));
}

TEST_F(LegacyReaderTest, AWrongKeyOrAnotherFormatIsAnUnreadableDatabase) {
  struct Case {
    const char* name;
    std::vector<std::string> pragmas;  // after the key, before the tables
    std::string key;
  };
  // The first file is made with a key other than the one the reader is given; the second has the
  // right key but other cipher settings. Both must end in the same error text, so a caller can't
  // tell the two causes apart by it.
  const std::vector<Case> cases = {
      {"wrong key", {}, "ein-anderer"},
      // What a later library writes by default: larger pages and far more rounds.
      {"other format", {"PRAGMA cipher_page_size = 4096", "PRAGMA kdf_iter = 256000"}, kKey},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases use the same path; a file left from the first would be opened with the second
    // case's key and settings, and the statements below would fail.
    QFile::remove(reader.databasePath());
    {
      sqlite3* db = nullptr;
      ASSERT_EQ(sqlite3_open(file().c_str(), &db), SQLITE_OK);
      // The key goes into a quoted SQL literal as it is, so a case's key must not contain a single
      // quote.
      std::string sql = "PRAGMA key = '" + c.key + "';";
      // The order matters to SQLCipher: first the key, then the cipher settings, and only then a
      // statement that touches the pages. CREATE TABLE writes the first page, and from there on
      // the settings are fixed.
      for (const std::string& p : c.pragmas) sql += p + ";";
      sql +=
          "CREATE TABLE box_inbound_group_session (k TEXT, v TEXT); INSERT INTO box_inbound_group_session "
          "VALUES ('a', 'b');";
      ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
      sqlite3_close(db);
    }
    // Taken once the writing connection is closed and before the first read. The four failing
    // reads below are then held against it, so an attempt to open the file must not change a byte.
    const QByteArray before = QCryptographicHash::hash(
        [&] {
          QFile f(reader.databasePath());
          f.open(QIODevice::ReadOnly);
          return f.readAll();
        }(),
        QCryptographicHash::Sha256);
    // A new capture for each case, begun after the file is made; otherwise the first case's lines
    // would satisfy the checks of the second.
    DevLogCapture logs;
    const LegacySessionRead read = reader.readSessions(key());
    // found says only that the file exists; whether it could be read is told by error.
    EXPECT_TRUE(read.found);
    ASSERT_TRUE(read.error);
    EXPECT_EQ(read.error, s("file is encrypted or is not a database"));
    EXPECT_TRUE(read.sessions.isEmpty());
    EXPECT_EQ(read.rowsRead, 0);
    EXPECT_TRUE(logs.contains(s("[Umzug] alte Datenbank nicht lesbar: file is encrypted or is not a database")));
    EXPECT_FALSE(reader.countSessions(key()));
    EXPECT_TRUE(logs.contains(s("[Umzug] Sitzungszahl nicht lesbar: file is encrypted or is not a database")));
    EXPECT_FALSE(reader.readClientSession(key()));
    EXPECT_TRUE(logs.contains(s("[Umzug] alte Sitzung nicht lesbar: file is encrypted or is not a database")));
    EXPECT_FALSE(reader.readSecrets(key()).hasCrossSigning());
    EXPECT_TRUE(logs.contains(s("[Umzug] Geheimnisse nicht lesbar: file is encrypted or is not a database")));
    QFile f(reader.databasePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256), before);
  }
}

// A failing room count falls back to 1 and leaves error empty, so it doesn't turn the whole read
// into a failure. The session table is still there, only without rows.
TEST_F(LegacyReaderTest, AFailingRoomCountCountsOneRoom) {
  {
    LegacyDatabaseFixture db(file(), kKey);
    db.dropTable("box_rooms");
  }
  DevLogCapture logs;
  const LegacySessionRead read = reader.readSessions(key());
  EXPECT_FALSE(read.error);
  EXPECT_EQ(read.roomCount, 1);
  EXPECT_TRUE(logs.contains(s("[Umzug] Raumzahl nicht lesbar: no such table: box_rooms")));
}

TEST_F(LegacyReaderTest, BrokenSessionRowsAreSkippedAndCountedAsRead) {
  struct Row {
    const char* key;
    std::optional<std::string> value;
    bool usable;
    const char* senderKey;
  };
  // room_id, session_id and pickle are required: a missing, empty or non-text one drops the row.
  // The sender key is optional: the number 5 in "absender-zahl" becomes an empty key and the row
  // stays.
  const std::vector<Row> rows = {
      {"gut", R"({"room_id":"!r:a","session_id":"s1","pickle":"p","sender_key":"k"})", true, "k"},
      {"absender-zahl", R"({"room_id":"!r:a","session_id":"s2","pickle":"p","sender_key":5})", true, ""},
      {"keine-zeichenkette", std::nullopt, false, ""},
      {"leer", "", false, ""},
      {"kein-json", "{nicht", false, ""},
      {"liste", R"(["room_id"])", false, ""},
      {"ohne-pickle", R"({"room_id":"!r:a","session_id":"s3"})", false, ""},
      {"leere-kennung", R"({"room_id":"!r:a","session_id":"","pickle":"p"})", false, ""},
      {"raum-zahl", R"({"room_id":4,"session_id":"s4","pickle":"p"})", false, ""},
  };
  {
    LegacyDatabaseFixture db(file(), kKey);
    for (const Row& r : rows) db.addRow("box_inbound_group_session", r.key, r.value);
  }
  const LegacySessionRead read = reader.readSessions(key());
  // All nine rows count as read although just two give a session, so the difference between
  // rowsRead and the list tells how many were skipped.
  EXPECT_EQ(read.rowsRead, static_cast<int>(rows.size()));
  QStringList ids;
  for (const LegacyGroupSession& session : read.sessions)
    ids << session.sessionId + QStringLiteral("=") + session.senderKey;
  // Sorted so that the comparison doesn't depend on the order in which the table gives its rows.
  ids.sort();
  EXPECT_EQ(ids, (QStringList{s("s1=k"), s("s2=")}));
}

TEST_F(LegacyReaderTest, AnIncompleteLoginNamesWhatIsMissing) {
  struct Case {
    std::map<std::string, std::string> client;
    const char* note;
  };
  // An empty value counts as missing but still as a field: the first case names homeserver_url and
  // reports 3 fields. It has no device_id either, and the note doesn't ask for one. In the second,
  // the one field present is device_id, so all three required names are listed, in a fixed order.
  const std::vector<Case> cases = {
      {{{"token", "t"}, {"user_id", "@u:a"}, {"homeserver_url", ""}},
       "Umzug: alte Sitzung unvollstaendig — es fehlt homeserver_url (3 Felder in der Tabelle)"},
      {{{"device_id", "D"}},
       "Umzug: alte Sitzung unvollstaendig — es fehlt token, user_id, homeserver_url (1 Felder in der Tabelle)"},
  };
  for (const Case& c : cases) {
    QFile::remove(reader.databasePath());
    {
      LegacyDatabaseFixture db(file(), kKey);
      db.setClient(c.client);
      // A value that is no text is left out of the map.
      db.addRow("box_client", "zahl", std::nullopt);
    }
    log::DebugLog::instance().clear();
    // A missing file gives an empty login too, so without this check the expectation below could
    // hold for the wrong reason.
    ASSERT_TRUE(QFile::exists(reader.databasePath()));
    DevLogCapture logs;
    EXPECT_FALSE(reader.readClientSession(key())) << logs.lines().join(s(" | ")).toStdString();
    QStringList texts;
    // Gathered only for the failure message; the check itself goes through noted().
    for (const log::DebugLogEntry& e : log::DebugLog::instance().entriesSnapshot()) texts << e.text;
    EXPECT_TRUE(noted(s(c.note))) << texts.join(s(" | ")).toStdString() << logs.lines().join(s(" | ")).toStdString();
  }
}

TEST_F(LegacyReaderTest, TwoOfThreeSigningKeysAreNoCrossSigning) {
  {
    LegacyDatabaseFixture db(file(), kKey);
    db.addSecret("m.cross_signing.master", "m");
    db.addSecret("m.cross_signing.self_signing", "s");
    // The row exists but its content is empty. It must come back as no secret, not as an empty
    // one, or hasCrossSigning() would count three keys.
    db.addRow("box_ssss_cache", "m.cross_signing.user_signing", R"({"content":""})");
  }
  const LegacySecrets secrets = reader.readSecrets(key());
  EXPECT_EQ(secrets.masterKey, s("m"));
  EXPECT_FALSE(secrets.userSigningKey);
  EXPECT_FALSE(secrets.hasCrossSigning());
}

TEST_F(LegacyReaderTest, CommittedWalFramesCountAndTheFilesStayAsTheyWere) {
  {
    LegacyDatabaseFixture db(file(), kKey, /*wal=*/true);
    db.addRooms(2);
    db.addSession("!r:alt.test", "nur-im-wal", "p", "k");
    db.close();
  }
  const QString wal = reader.databasePath() + s("-wal");
  // SQLite normally moves the WAL into the database and deletes it when the last connection
  // closes. This makes sure the fixture left one behind; otherwise the rows could come from the
  // main file and the test would prove nothing about the WAL.
  ASSERT_TRUE(QFile::exists(wal));
  // Lists each file of the folder by name with its hash, so a deleted WAL or a new side file shows
  // up as well as a changed byte. Sorting by name keeps two snapshots comparable.
  const auto snapshot = [&] {
    QStringList state;
    for (const QFileInfo& info : QDir(dir.path()).entryInfoList(QDir::Files, QDir::Name)) {
      QFile f(info.filePath());
      f.open(QIODevice::ReadOnly);
      state << info.fileName() + s(" ") +
                   QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    return state;
  };
  const QStringList before = snapshot();
  const LegacySessionRead read = reader.readSessions(key());
  ASSERT_FALSE(read.error) << read.error->toStdString();
  EXPECT_EQ(read.roomCount, 2);
  ASSERT_EQ(read.sessions.size(), 1);
  EXPECT_EQ(read.sessions[0].sessionId, s("nur-im-wal"));
  EXPECT_EQ(reader.countSessions(key()), 1);
  // Covers both reads above, the sessions and the count.
  EXPECT_EQ(snapshot(), before);
}

// Opening the file derives its key over tens of thousands of rounds: every read of the store
// waits for a worker thread, so none of them is done when its call returns on this thread (the
// key in the secure store is there at once), and each then answers what the file holds.
TEST_F(LegacyReaderTest, TheStoreReadsTheFileOffTheUiThread) {
  {
    LegacyDatabaseFixture db(file(), kKey);
    db.setClient({{"token", "alt-token"},
                  {"user_id", "@ada:alt.test"},
                  {"homeserver_url", "https://alt.test"},
                  {"device_id", "ALTGERAET"}});
    db.addRooms(1);
    db.addSession("!a:alt.test", "s1", "p1", "curve-a");
    db.addSecret("m.cross_signing.master", "m-seed");
    db.addSecret("m.cross_signing.self_signing", "s-seed");
    db.addSecret("m.cross_signing.user_signing", "u-seed");
  }
  auto secure = std::make_shared<backend::InMemorySecureStore>();
  // The write is waited for here, so the key is in place before any of the store's reads starts.
  diz::testing::runTask(secure->write(LegacyStore::kKeyEntry, key()));
  const LegacyStore store(secure, reader);

  // All six reads are started before the first is waited for, so they are under way against the
  // same file together. A QCoro task runs at once up to its first suspension, which is why
  // isReady() can tell whether the work was done inside the call.
  QCoro::Task<std::optional<int>> count = store.sessionCount();
  QCoro::Task<QList<MigrationSessionRecord>> sessions = store.allSessions();
  QCoro::Task<LegacyStoreRead> read = store.readStore();
  QCoro::Task<std::optional<LegacyClientSession>> login = store.clientSession();
  QCoro::Task<bool> expected = store.storeExpected();
  QCoro::Task<std::optional<QString>> bundle = store.crossSigningBundle();
  // These checks must stay ahead of the first runTask: waiting for one task can let the others
  // finish too.
  EXPECT_FALSE(count.isReady());
  EXPECT_FALSE(sessions.isReady());
  EXPECT_FALSE(read.isReady());
  EXPECT_FALSE(login.isReady());
  EXPECT_FALSE(expected.isReady());
  EXPECT_FALSE(bundle.isReady());

  // Tasks can only be moved, and each result is taken once.
  EXPECT_EQ(diz::testing::runTask(std::move(count)), 1);
  const QList<MigrationSessionRecord> records = diz::testing::runTask(std::move(sessions));
  ASSERT_EQ(records.size(), 1);
  EXPECT_EQ(records[0].sessionId, s("s1"));
  const LegacyStoreRead stored = diz::testing::runTask(std::move(read));
  EXPECT_FALSE(stored.error);
  EXPECT_EQ(stored.sessionIds, QStringList{s("s1")});
  const std::optional<LegacyClientSession> session = diz::testing::runTask(std::move(login));
  ASSERT_TRUE(session);
  EXPECT_EQ(session->accessToken, s("alt-token"));
  EXPECT_TRUE(diz::testing::runTask(std::move(expected)));
  const std::optional<QString> keys = diz::testing::runTask(std::move(bundle));
  ASSERT_TRUE(keys);
  EXPECT_TRUE(keys->contains(s("s-seed")));
}

}  // namespace
}  // namespace diz::umzug
