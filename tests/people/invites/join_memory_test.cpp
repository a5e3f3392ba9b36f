// Leaving a room notes it in the join memory first; the memory reads what earlier versions and
// the account's other devices left, and never fails its caller.

#include "invite_fixture.h"
#include "log_capture.h"
#include "run_task.h"

#include "backend/base/backend_errors.h"
#include "backend/base/json.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/state_cache.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "people/invites/join_memory.h"

#include <QHash>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>

namespace diz::invites::testing {
namespace {

using diz::testing::LogCapture;
using diz::testing::runTask;

// The in-memory store, counting its writes.
class CountingStore : public backend::InMemorySecureStore {
 public:
  // Counts before the base class writes, so an attempt that the store refuses is counted as well.
  QCoro::Task<void> write(QString key, QString value) override {
    ++writes;
    co_await backend::InMemorySecureStore::write(std::move(key), std::move(value));
  }
  int writes = 0;
};

// The memory over a counting store, a preferences file of its own and account data in a map.
class MemoryWorld {
 public:
  MemoryWorld()
      : preferences(std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("preferences.json")))) {}

  // Built at first use, so a test can fill the stores beforehand. The handlers capture this and
  // look at the map and the failure switch at each call, so later changes take effect too.
  JoinMemory& memory() {
    if (!m_memory) {
      JoinMemory::Parts parts{store, preferences, {}, {}};
      parts.readAccountData = [this](const QString& type) -> std::optional<Json> {
        // No entry is reported as nullopt and so stays distinct from an entry that is present but
        // empty.
        if (!accountData.contains(type)) return std::nullopt;
        return accountData.value(type);
      };
      parts.writeAccountData = [this](QString type, Json content) -> QCoro::Task<void> {
        // Counted before the possible throw, while the map changes only after it: a refused write
        // raises the count and leaves the account data as they were.
        ++accountWrites;
        if (accountWriteFails) throw std::runtime_error("Konto-Daten abgelehnt");
        accountData.insert(type, std::move(content));
        co_return;
      };
      m_memory = std::make_unique<JoinMemory>(std::move(parts));
    }
    return *m_memory;
  }
  std::optional<Json> stored(const QString& key) const {
    if (!store.entries().contains(key)) return std::nullopt;
    return Json::parse(store.entries().value(key).toStdString());
  }

  // Must stand above preferences, whose constructor takes the file path from this directory.
  QTemporaryDir dir;
  CountingStore store;
  std::shared_ptr<backend::PreferencesStore> preferences;
  QHash<QString, Json> accountData;
  int accountWrites = 0;
  bool accountWriteFails = false;

 private:
  // Declared last so that it is destroyed before the stores its parts were built over.
  std::unique_ptr<JoinMemory> m_memory;
};

class JoinMemoryTest : public ::testing::Test, public MemoryWorld {};

// The second call finds the room already noted and must write to neither store. The two formats
// differ: the secure store holds a bare array, the account data an object with the array under
// raeume.
TEST_F(JoinMemoryTest, LeavingTwiceWritesBothStoresOnce) {
  const QString room = QStringLiteral("!a:example.org");
  runTask(memory().rememberSelfLeft(room));
  runTask(memory().rememberSelfLeft(room));
  EXPECT_EQ(store.writes, 1);
  EXPECT_EQ(accountWrites, 1);
  EXPECT_EQ(store.entries().value(JoinMemory::kSelfLeftKey), QStringLiteral(R"(["!a:example.org"])"));
  EXPECT_EQ(accountData.value(JoinMemory::kAccountDataType).dump(), R"({"raeume":["!a:example.org"]})");
}

TEST_F(JoinMemoryTest, TheAccountListCountsAsLeftAndIsWrittenBackWithTheStoredSet) {
  runTask(store.write(JoinMemory::kSelfLeftKey, QStringLiteral(R"(["!here:example.org"])")));
  // The 7 is there on purpose: an entry that is no string is skipped without spoiling the rest of
  // the list.
  accountData.insert(JoinMemory::kAccountDataType, Json::parse(R"({"raeume":["!elsewhere:example.org",7]})"));
  // The order is fixed: first the stored rooms, then those known only from the account.
  EXPECT_EQ(runTask(memory().selfLeftRooms()),
            (QStringList{QStringLiteral("!here:example.org"), QStringLiteral("!elsewhere:example.org")}));
  runTask(memory().rememberSelfLeft(QStringLiteral("!elsewhere:example.org")));
  EXPECT_EQ(accountWrites, 0) << "already left, on another device";

  runTask(memory().rememberSelfLeft(QStringLiteral("!new:example.org")));
  // The new room makes the memory write the union to both places. The stored set gains !elsewhere
  // and !new, the account list gains !here and !new and loses the 7.
  EXPECT_EQ(stored(JoinMemory::kSelfLeftKey)->dump(),
            R"(["!here:example.org","!elsewhere:example.org","!new:example.org"])");
  EXPECT_EQ(accountData.value(JoinMemory::kAccountDataType).dump(),
            R"({"raeume":["!here:example.org","!elsewhere:example.org","!new:example.org"]})");
}

// Each row fills one or both places and reads once. logged expects exactly one line about
// unreadable content, and preferenceLeft says whether the earlier list is still in the preferences
// afterwards.
TEST_F(JoinMemoryTest, ReadingASetByWhatTheStoresHold) {
  struct Case {
    const char* what;
    std::optional<QString> secure;
    std::optional<QStringList> preference;
    QStringList expected;
    bool logged = false;
    bool preferenceLeft = false;
  };
  const QString key = JoinMemory::kServiceChannelJoinedKey;
  // The first row drops the duplicate: a, b, a becomes a, b. A stored list wins over an earlier
  // one, which then stays where it is. An empty earlier list stays as well, while one with entries
  // is returned and leaves the preferences.
  const Case cases[] = {
      {"a stored list", QStringLiteral(R"(["!a:x","!b:x","!a:x"])"), std::nullopt, texts({"!a:x", "!b:x"})},
      {"a stored list beside an earlier one", QStringLiteral(R"(["!a:x"])"), texts({"!old:x"}), texts({"!a:x"}), false,
       true},
      {"not JSON", QStringLiteral("[kaputt"), std::nullopt, {}, true},
      {"JSON but no list", QStringLiteral(R"({"raeume":[]})"), std::nullopt, {}, true},
      {"nothing anywhere", std::nullopt, std::nullopt, {}},
      {"an empty text, an empty earlier list", QString(), QStringList{}, {}, false, true},
      {"only an earlier version's list", std::nullopt, texts({"!old:x", "!older:x"}), texts({"!old:x", "!older:x"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryWorld fresh;
    if (c.secure) runTask(fresh.store.write(key, *c.secure));
    if (c.preference) fresh.preferences->setStringList(key, *c.preference);
    // Opened after the stores are filled, so that it captures the lines of the read and not of the
    // set-up.
    LogCapture log;
    EXPECT_EQ(runTask(fresh.memory().readSet(key)), c.expected);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[Beitritt] ") + key + QStringLiteral(" nicht lesbar: ")).size(),
              c.logged ? 1 : 0);
    EXPECT_EQ(fresh.preferences->contains(key), c.preferenceLeft);
  }
}

TEST_F(JoinMemoryTest, AnEarlierVersionsListMovesIntoTheSecureStoreOnce) {
  const QString key = JoinMemory::kSelfLeftKey;
  preferences->setStringList(key, {QStringLiteral("!old:x")});
  // One read does the whole move: it returns the list, writes it to the secure store and removes
  // it from the preferences.
  EXPECT_EQ(runTask(memory().readSet(key)), QStringList{QStringLiteral("!old:x")});
  EXPECT_FALSE(preferences->contains(key));
  EXPECT_EQ(store.entries().value(key), QStringLiteral(R"(["!old:x"])"));
  // The preferences are empty by now, so this answer can only come from the secure store. The
  // count of one write shows that reading again does not store again.
  EXPECT_EQ(runTask(memory().readSet(key)), QStringList{QStringLiteral("!old:x")});
  EXPECT_EQ(store.writes, 1);
}

TEST_F(JoinMemoryTest, StoreFailuresAreLoggedAndNeverReachTheCaller) {
  // An unreachable store fails for the read as well as the write. With the refused account write,
  // one call runs into three failures and has to log each of them once.
  store.setReachable(false);
  accountWriteFails = true;
  LogCapture log;
  runTask(memory().rememberSelfLeft(QStringLiteral("!a:example.org")));
  EXPECT_EQ(log.linesStartingWith(QStringLiteral("[Beitritt] selbst_verlassen nicht lesbar: ")).size(), 1);
  EXPECT_EQ(log.linesStartingWith(QStringLiteral("[Beitritt] selbst_verlassen nicht schreibbar: ")).size(), 1);
  EXPECT_EQ(
      log.linesStartingWith(QStringLiteral("[Beitritt] Kontodaten nicht schreibbar: Konto-Daten abgelehnt")).size(), 1);
  // Neither place took the room, so it is not known afterwards: the memory does not pretend to
  // have kept what it could not store.
  EXPECT_TRUE(runTask(memory().selfLeftRooms()).isEmpty());
}

TEST_F(JoinMemoryTest, LeavingNotesTheRoomFirstAndFailsWithoutTheNativeCore) {
  backend::RoomMirror mirror;
  backend::StateCache cache;
  backend::RoomsFacade facade({}, {}, mirror, cache);
  // Connects the two halves: the facade calls this recorder when a room is left, and the task it
  // returns writes through the memory of this test.
  facade.setSelfLeftRecorder([this](QString roomId) { return memory().rememberSelfLeft(std::move(roomId)); });
  const QString room = QStringLiteral("!a:example.org");
  try {
    runTask(facade.leaveRoom(room));
    // Reached only if leaving returned normally. Without a native core it has to throw, and an
    // exception of another type would pass the catch and fail the test too.
    ADD_FAILURE() << "left without a native core";
  } catch (const backend::NoSdkPathError& error) {
    EXPECT_EQ(error.operationName(), QStringLiteral("Verlassen"));
  }
  // Holds only if the recorder ran before the error. Noted after leaving, the room would be
  // missing here.
  EXPECT_EQ(runTask(memory().selfLeftRooms()), QStringList{room}) << "the memory holds the room all the same";
}

}  // namespace
}  // namespace diz::invites::testing
