// The hand-over of a fresh login to the real native library against the fake home server: the
// store opened for the session, the device session and the migration mark kept, the retry that
// sets a store aside or drops a half-built one, the clearing of another user's account, and the
// account's mirror taking over the opened store and syncing on it.
#include "accounts/session/session_hand_over.h"
#include "accounts/signin/sign_in_errors.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/mirror_sync_loop.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/in_memory_secure_store.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "matrix_http.h"
#include "native_account.h"
#include "run_task.h"
#include "test_homeserver.h"
#include "test_text.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <random>

namespace diz::accounts {
namespace {

using testing::runTask;

// The test home server is one shared instance, so fixed names could collide between tests. The
// generator is seeded once per process; the number appended is below 1000000000.
std::string uniqueName(const std::string& prefix) {
  static std::mt19937 random{std::random_device{}()};
  return prefix + std::to_string(random() % 1000000000U);
}

// Runs the real hand-over with its surroundings replaced by counters and lists, so a test can see
// which callbacks ran and how often.
class HandOver : public ::testing::Test {
 protected:
  HandOver() {
    testing::ensureNativeBridge();
    storePath = files.filePath(QStringLiteral("diz_native_store"));
  }

  // The callbacks read the fixture when they are called, so a later change of storeKey or
  // currentUser still takes effect. storePath, by contrast, is copied here and is fixed for the
  // returned parts.
  SessionHandOver::Parts parts() {
    SessionHandOver::Parts out;
    out.homeServer = q(testing::TestHomeserver::instance().baseUrl());
    out.clientId = [] { return QStringLiteral("cl_test"); };
    out.clientReceipt = [] { return QStringLiteral("beleg"); };
    for (const std::string& pem : testing::TestHomeserver::instance().rootCertificates()) {
      out.rootCertificates.append(q(pem));
    }
    out.storePath = storePath;
    // A copy: QCoro moves from a member that is returned as it is.
    out.storeKey = [this]() -> QCoro::Task<QString> { co_return QString(storeKey); };
    out.secureStore = secure;
    out.currentUserId = [this] { return currentUser; };
    out.clearPreviousAccount = [this]() -> QCoro::Task<void> {
      ++cleared;
      co_return;
    };
    // Stands in for the sync loop: it keeps the opened handle and the device session and syncs
    // nothing. One entry in each list therefore means one successful hand-over.
    out.startSyncLoop = [this](bridge::DizSpiegel handle, QString deviceSession) -> QCoro::Task<void> {
      started.push_back(handle);
      sessions.push_back(deviceSession);
      co_return;
    };
    out.clearSignedOutMark = [this] { ++marksCleared; };
    out.log = &debug;
    return out;
  }

  // Registers a new account and logs in, so the returned session is known to the server and has a
  // device of its own.
  LoginSession freshLogin(const std::string& prefix) {
    const testing::Credentials credentials =
        testing::MatrixHttp(testing::TestHomeserver::instance()).registerAndLogin(uniqueName(prefix), "Secret123");
    return LoginSession{q(credentials.userId), q(credentials.deviceId), q(credentials.accessToken)};
  }

  // Searches both the text and the optional detail of each entry for a part of a line, so the
  // expected words may stand in either.
  bool noted(const QString& text) const {
    for (const log::DebugLogEntry& entry : debug.entriesSnapshot()) {
      if (entry.text.contains(text) || entry.detail.value_or(QString()).contains(text)) return true;
    }
    return false;
  }

  QTemporaryDir files;
  QString storePath;
  QString storeKey = testing::randomStoreKey();
  std::shared_ptr<backend::InMemorySecureStore> secure = std::make_shared<backend::InMemorySecureStore>();
  // Empty means that nobody is signed in, the state in which a hand-over has no previous account
  // to clear.
  std::optional<QString> currentUser;
  int cleared = 0;
  int marksCleared = 0;
  std::vector<bridge::DizSpiegel> started;
  std::vector<QString> sessions;
  log::DebugLog debug;
};

TEST_F(HandOver, AFreshLoginOpensTheStoreAndKeepsTheDeviceSession) {
  const LoginSession session = freshLogin("handover");
  SessionHandOver handOver(parts());
  runTask(handOver.handOverSession(session), 60000);
  ASSERT_EQ(started.size(), 1U);
  EXPECT_EQ(marksCleared, 1);
  EXPECT_EQ(cleared, 0);
  const QString stored = secure->entries().value(backend::MirrorService::kDeviceSessionKey);
  // The text kept in the secure store has to be the very one given to the sync loop, since a later
  // start depends on the stored copy.
  EXPECT_EQ(stored, sessions[0]);
  EXPECT_TRUE(stored.contains(session.userId)) << stored.toStdString();
  EXPECT_EQ(secure->entries().value(backend::MirrorService::kMigrationCompleteKey), QStringLiteral("1"));
  EXPECT_TRUE(QDir(storePath).exists());
  EXPECT_TRUE(noted(QStringLiteral("Anmeldung: Sitzung an den nativen Kern übergeben")));
}

// The hand-over compares the current user with the new one. Nobody and the same user leave the
// account alone; a different id clears it exactly once.
TEST_F(HandOver, AnotherUserClearsThePreviousAccountTheSameUserDoesNot) {
  const LoginSession session = freshLogin("switch");
  const struct {
    std::optional<QString> current;
    int cleared;
  } cases[] = {{std::nullopt, 0}, {session.userId, 0}, {QStringLiteral("@someone:else.test"), 1}};
  for (const auto& c : cases) {
    // The fixture is shared by the three rounds, so the counter is set back for each. The log is
    // not, which is why its line is checked once after the loop.
    cleared = 0;
    currentUser = c.current;
    // A new store each time, so that only the switch is under test.
    QDir(storePath).removeRecursively();
    SessionHandOver handOver(parts());
    runTask(handOver.handOverSession(session), 60000);
    EXPECT_EQ(cleared, c.cleared) << c.current.value_or(QStringLiteral("none")).toStdString();
  }
  EXPECT_TRUE(noted(QStringLiteral("Kontowechsel: alten Stand geräumt")));
}

TEST_F(HandOver, AFailedFirstAttemptSetsACompletedStoreAsideAndDropsAHalfOne) {
  const LoginSession session = freshLogin("retry");
  {
    // This hand-over leaves a finished store and the migration mark behind. The mark decides below
    // whether the retry moves the store aside or deletes it.
    SessionHandOver first(parts());
    runTask(first.handOverSession(session), 60000);
  }
  // An older set-aside copy is replaced.
  QDir().mkpath(storePath + SessionHandOver::kSetAsideSuffix + QStringLiteral("/old"));
  // The next attempt brings another key: the existing store refuses it, the retry starts anew.
  storeKey = testing::randomStoreKey();
  {
    SessionHandOver again(parts());
    runTask(again.handOverSession(session), 60000);
  }
  // Two hand-overs make two starts: the refused attempt inside the second one never got as far as
  // the sync loop.
  EXPECT_EQ(started.size(), 2U);
  EXPECT_TRUE(
      noted(QStringLiteral("Anmeldung: Speicher NICHT gelöscht, beiseitegelegt nach diz_native_store.beiseite")));
  const QDir aside(storePath + SessionHandOver::kSetAsideSuffix);
  EXPECT_TRUE(aside.exists());
  // The folder made above is gone, so the older copy was replaced as a whole and not merged with
  // the store moved there.
  EXPECT_FALSE(aside.exists(QStringLiteral("old")));
  // Counts the one failed attempt with the new key; the first hand-over and the successful retry
  // add nothing.
  EXPECT_EQ(debug.counters().value(QStringLiteral("anmeldung:sitzungAnnehmen")).fallbackCalls, 1);

  // Without the migration mark a half-built store is dropped instead.
  runTask(secure->remove(backend::MirrorService::kMigrationCompleteKey));
  // Cleared so that its absence at the end proves something: had the half-built store been moved
  // aside again, the folder would be back.
  QDir(aside).removeRecursively();
  storeKey = testing::randomStoreKey();
  SessionHandOver third(parts());
  runTask(third.handOverSession(session), 60000);
  EXPECT_EQ(started.size(), 3U);
  EXPECT_TRUE(noted(QStringLiteral("Anmeldung: halber Speicher verworfen (Umzug war offen)")));
  EXPECT_FALSE(aside.exists());
}

// Both attempts must fail for this test, so the obstacle has to be one that a retry cannot remove:
// no folder can be created below a plain file.
TEST_F(HandOver, TwoFailedAttemptsAreTheStateError) {
  const LoginSession session = freshLogin("refused");
  // A store that cannot be made: a file stands where its parent folder would be.
  QFile blocker(files.filePath(QStringLiteral("blocker")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  SessionHandOver::Parts broken = parts();
  broken.storePath = blocker.fileName() + QStringLiteral("/store");
  SessionHandOver handOver(broken);
  try {
    runTask(handOver.handOverSession(session), 60000);
    // Reached only when no exception came, so a hand-over that silently succeeds is reported as
    // well.
    ADD_FAILURE() << "a hand-over without a server succeeded";
  } catch (const StateError& error) {
    EXPECT_EQ(error.message(), QStringLiteral("Die Sitzung konnte nicht übernommen werden."));
  }
  // A failed hand-over leaves no trace of success: no loop was started and the signed-out mark was
  // not cleared. The counter shows two failed attempts, so it gives up after a single retry.
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(marksCleared, 0);
  EXPECT_EQ(debug.counters().value(QStringLiteral("anmeldung:sitzungAnnehmen")).fallbackCalls, 2);
}

TEST_F(HandOver, TheMirrorTakesOverTheFreshStoreAndSyncsItsRooms) {
  const LoginSession session = freshLogin("mirror");
  const std::string roomId = testing::MatrixHttp(testing::TestHomeserver::instance())
                                 .createRoom(session.accessToken.toStdString(), testing::Json{{"name", "Werkbank"}});
  backend::AccountGraph::Options options;
  options.homeServer = q(testing::TestHomeserver::instance().baseUrl());
  // The graph and the hand-over must share this secure store and the store path below; the session
  // written by one is otherwise not found by the other.
  options.stores.secureStore = secure;
  options.storePath = storePath;
  const std::shared_ptr<backend::AccountGraph> graph = backend::AccountGraph::create(std::move(options));
  backend::MirrorService& mirror = graph->mirrorService();
  mirror.beginFreshLoginHandover();
  SessionHandOver::Parts wired = parts();
  wired.currentUserId = [&mirror] { return mirror.userId(); };
  // The handle is moved on, so the mirror works with the store the hand-over opened. The graph is
  // captured by reference and outlives the hand-over.
  wired.startSyncLoop = [&graph](bridge::DizSpiegel handle, QString deviceSession) {
    return graph->umzugService().startSyncLoop(std::move(handle), std::move(deviceSession));
  };
  SessionHandOver handOver(wired);
  runTask(handOver.handOverSession(session), 60000);

  EXPECT_EQ(mirror.userId(), session.userId);
  EXPECT_EQ(mirror.deviceId(), session.deviceId);
  EXPECT_EQ(mirror.accessToken(), session.accessToken);
  ASSERT_TRUE(mirror.handle());
  ASSERT_NE(mirror.syncLoop(), nullptr);
  EXPECT_TRUE(mirror.isReady());
  // The room exists on the server alone, so it can appear in the room mirror only through a real
  // sync. That takes time, hence the limit of 40 seconds.
  EXPECT_TRUE(QTest::qWaitFor([&] { return graph->roomMirror().contains(q(roomId)); }, 40000)) << roomId;
  EXPECT_TRUE(mirror.syncLoop()->isRunning());
  // The opening at start joins the running loop instead of opening the store again.
  EXPECT_TRUE(runTask(mirror.start(graph->roomMirror(), graph->accountDataCache(), {}, graph->stateCache())));
  // Ends the running loop while the graph and the temporary folder still exist; both go away when
  // the test returns.
  runTask(mirror.stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()));
}

}  // namespace
}  // namespace diz::accounts
