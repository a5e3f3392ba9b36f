// Dropping a session the server rejects and discarding the native store, with a real mirror
// service, store folders on disk and the token check against the local servers.

#include "accounts/session/session_discard.h"
#include "backend/mirror/mirror_service.h"
#include "backend/storage/in_memory_secure_store.h"
#include "debug_log_lines.h"
#include "local_account.h"
#include "log/debug_log.h"
#include "run_task.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>
#include "test_text.h"

using namespace diz::accounts;
using diz::backend::InMemorySecureStore;
using diz::backend::MirrorService;
using diz::testing::LocalAccount;
using diz::testing::LocalAccountFixture;
using diz::testing::runTask;

namespace {

// A QCoro task starts running when it is called, so the name is noted at the call and not at the
// co_await. The list is passed by pointer and has to outlive the task.
QCoro::Task<void> step(QStringList* steps, QString name) {
  steps->append(name);
  co_return;
}

// Starts each test from a signed-in device: a session in the mirror, its copy and the migration
// mark in the secure store, a store folder with a file, and a set-aside folder beside it.
class SessionDiscard : public ::testing::Test {
 protected:
  SessionDiscard() {
    mirror.setSession(q(alice.userId), QString::fromUtf8("GERAET"), q(alice.accessToken));
    mirror.completeReady();
    runTask(secure->write(MirrorService::kDeviceSessionKey, QString::fromUtf8("{}")));
    runTask(secure->write(MirrorService::kMigrationCompleteKey, QString::fromUtf8("1")));
    QDir().mkpath(storePath + QString::fromUtf8("/sub"));
    // The suffix is added to the folder's name, so this is a sibling of the store and is not
    // removed by deleting the store folder itself.
    QDir().mkpath(storePath + QString::fromUtf8(".beiseite"));
    QFile file(storePath + QString::fromUtf8("/sub/store.db"));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
  }

  // The server is the local one, while the other parts just write their name into steps. The tests
  // can thus compare the exact order of the calls, and an empty list proves that nothing was
  // touched.
  RejectedSessionParts parts() {
    RejectedSessionParts p;
    p.server = local.server();
    p.stopMirror = [this] { return step(&steps, QString::fromUtf8("stop")); };
    p.unregisterRinging = [this] { return step(&steps, QString::fromUtf8("klingeln")); };
    p.clearAccountState = [this] { return step(&steps, QString::fromUtf8("räumen")); };
    p.notify = [this] { steps.append(QString::fromUtf8("melden")); };
    return p;
  }

  // The order of these members matters, because they are initialised from top to bottom: alice
  // needs local, storePath needs dir, and mirror needs secure and storePath.
  LocalAccountFixture local;
  LocalAccount alice = local.registerAccount("alice");
  QTemporaryDir dir;
  QString storePath = dir.filePath(QString::fromUtf8("diz_native_store"));
  std::shared_ptr<InMemorySecureStore> secure = std::make_shared<InMemorySecureStore>();
  MirrorService mirror{MirrorService::Options{secure, {}, storePath}};
  diz::log::DebugLog log;
  QStringList steps;
};

// A rejected token ends the access but not the data: session and stored device session go, the
// store file stays. Ringing is unregistered before the mirror stops, and the notice comes last.
TEST_F(SessionDiscard, ARejectedTokenDropsTheSessionButKeepsTheStore) {
  local.servers.homeserver().expireTokensOf(alice.userId);
  EXPECT_TRUE(runTask(dropRejectedSession(mirror, *secure, parts(), &log)));
  EXPECT_EQ(steps, (QStringList{QString::fromUtf8("klingeln"), QString::fromUtf8("stop"), QString::fromUtf8("räumen"),
                                QString::fromUtf8("melden")}));
  EXPECT_FALSE(mirror.accessToken());
  EXPECT_FALSE(mirror.userId());
  EXPECT_FALSE(secure->entries().contains(MirrorService::kDeviceSessionKey));
  EXPECT_TRUE(QFileInfo::exists(storePath + QString::fromUtf8("/sub/store.db")));
  EXPECT_TRUE(
      diz::testing::debugLogLines(log).contains(QString::fromUtf8("Sitzung: vom Server abgelehnt — Zugang verworfen")));
  // The server has already refused this token, so no logout request is expected with it.
  EXPECT_EQ(local.servers.homeserver().requestCount("POST", "/_matrix/client/v3/logout"), 0);
}

TEST_F(SessionDiscard, ASessionThatCameDuringTheCheckStays) {
  local.servers.homeserver().expireTokensOf(alice.userId);
  const LocalAccount bert = local.registerAccount("bert");
  const char* const whoami = "/_matrix/client/v3/account/whoami";
  // Earlier requests may already be counted, so the test waits for a rise above this value and not
  // for a fixed number.
  const int checks = local.servers.homeserver().requestCount("GET", whoami);
  // Holds back the next answer to the token check until releaseLateAnswers(), which opens the gap
  // in which the other sign-in takes place.
  local.servers.homeserver().answerLateNext(whoami);
  diz::testing::StartedTask<bool> drop(dropRejectedSession(mirror, *secure, parts(), &log));
  // The request must have reached the server before the session changes; otherwise the check could
  // go out with Bert's token and the test would miss its case.
  ASSERT_TRUE(QTest::qWaitFor([&] { return local.servers.homeserver().requestCount("GET", whoami) > checks; }, 10000));
  // Meanwhile Bert signs in on this device: the rejection found Alice's token, not his.
  mirror.setSession(q(bert.userId), QString::fromUtf8("GERAET2"), q(bert.accessToken));
  runTask(secure->write(MirrorService::kDeviceSessionKey, QString::fromUtf8("{\"bert\":1}")));
  local.servers.homeserver().releaseLateAnswers();
  ASSERT_TRUE(drop.finish(10000));
  ASSERT_FALSE(drop.error());
  // False means that nothing was dropped. The rejection applies to the token that was checked, so
  // it must not be carried over to a session that replaced it.
  EXPECT_EQ(drop.result(), std::optional<bool>(false));
  EXPECT_TRUE(steps.isEmpty());
  EXPECT_EQ(mirror.accessToken(), q(bert.accessToken));
  EXPECT_EQ(mirror.userId(), q(bert.userId));
  EXPECT_EQ(secure->entries().value(MirrorService::kDeviceSessionKey), QString::fromUtf8("{\"bert\":1}"));
}

// The second gap: the rejection is confirmed, but the session changes during the next awaited
// step. The list ends after "klingeln", so the session has to be compared again before the mirror
// is stopped.
TEST_F(SessionDiscard, ASessionThatCameWhileRingingWasUnregisteredStays) {
  local.servers.homeserver().expireTokensOf(alice.userId);
  const LocalAccount bert = local.registerAccount("bert");
  RejectedSessionParts withSignIn = parts();
  // The unregistration is a server call too; Bert's sign-in lands while it runs.
  withSignIn.unregisterRinging = [this, bert] {
    mirror.setSession(q(bert.userId), QString::fromUtf8("GERAET2"), q(bert.accessToken));
    return step(&steps, QString::fromUtf8("klingeln"));
  };
  EXPECT_FALSE(runTask(dropRejectedSession(mirror, *secure, std::move(withSignIn), &log)));
  EXPECT_EQ(steps, QStringList{QString::fromUtf8("klingeln")});
  EXPECT_EQ(mirror.accessToken(), q(bert.accessToken));
  EXPECT_TRUE(secure->entries().contains(MirrorService::kDeviceSessionKey));
}

TEST_F(SessionDiscard, EveryDoubtKeepsTheSession) {
  // Neither the status nor the code suffices alone: a 401 without errcode, a server error with an
  // unrelated code and a 403 whose body is not JSON are all no proof of a rejected token.
  const struct {
    int status;
    const char* body;
  } doubts[] = {{401, R"({"error":"ohne Code"})"}, {500, R"({"errcode":"M_UNKNOWN"})"}, {403, "kein JSON"}};
  for (const auto& doubt : doubts) {
    local.servers.homeserver().failNext("/_matrix/client/v3/account/whoami", doubt.status, doubt.body);
    EXPECT_FALSE(runTask(dropRejectedSession(mirror, *secure, parts(), &log))) << doubt.body;
  }
  EXPECT_FALSE(runTask(dropRejectedSession(mirror, *secure, parts(), &log))) << "a valid token";
  EXPECT_TRUE(steps.isEmpty());
  EXPECT_EQ(mirror.accessToken(), q(alice.accessToken));
  EXPECT_TRUE(secure->entries().contains(MirrorService::kDeviceSessionKey));
}

// Unlike a rejected session, a discard removes the data too: both folders, the device session and
// the migration mark.
TEST_F(SessionDiscard, DiscardingTheStoreDeletesItsFoldersAndTheSession) {
  runTask(discardNativeStore(mirror, *secure, &log));
  EXPECT_FALSE(QFileInfo::exists(storePath));
  EXPECT_FALSE(QFileInfo::exists(storePath + QString::fromUtf8(".beiseite")));
  EXPECT_FALSE(mirror.accessToken());
  EXPECT_FALSE(secure->entries().contains(MirrorService::kDeviceSessionKey));
  EXPECT_FALSE(secure->entries().contains(MirrorService::kMigrationCompleteKey));
  EXPECT_TRUE(diz::testing::debugLogLines(log).contains(QString::fromUtf8("Beiseitegelegter Speicher gelöscht")));
  // A second discard finds nothing and fails nothing.
  runTask(discardNativeStore(mirror, *secure, &log));
}

TEST_F(SessionDiscard, AnUnreachableSecureStoreEndsTheDiscardWithoutThrowing) {
  // Set after the constructor has written its entries. The folder must still be deleted and
  // runTask must not throw, but the log may not contain the line that speaks of a renewed move.
  secure->setReachable(false);
  runTask(discardNativeStore(mirror, *secure, &log));
  EXPECT_FALSE(QFileInfo::exists(storePath));
  EXPECT_FALSE(
      diz::testing::debugLogLines(log).join(QLatin1Char('\n')).contains(QString::fromUtf8("Umzug kann erneut")));
}

}  // namespace
