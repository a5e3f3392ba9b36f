// The composed backend on the real native core: a room state write through RoomStateAccess
// reaches the other member by sync, and a write that the server fails is kept in the outbox
// (persisted in the real store) and delivered later.

#include "bridge/operations.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/backend_slots.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/after_sync_round.h"
#include "backend/mirror/mirror_service.h"
#include "backend/outbox/state_outbox.h"
#include "backend/outbox/state_outbox_sender.h"
#include "backend/services/media_service.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/room_state_access.h"
#include "log/debug_log.h"

#include "../support/fake_homeserver/fake_homeserver.h"

#include <QTest>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

const QString kStateBoardType = QStringLiteral("com.diz.kanban.board");

// Installs the backend for account a of the pair, as the start sequence would.
backend::AccountGraph& installBackendFor(NativeAccount& account, backend::BackendSlots appSlots = {}) {
  TestHomeserver& server = TestHomeserver::instance();
  backend::AccountGraph& graph = backend::composeBackend(q(server.baseUrl()), std::move(appSlots));
  QList<QString> roots;
  for (const std::string& pem : server.rootCertificates()) roots.append(q(pem));
  backend::DizBackend::instance().mediaService().sessions().setRootCertificates(roots);
  graph.mirrorService().setSession(q(account.credentials().userId), q(account.credentials().deviceId),
                                   q(account.credentials().accessToken));
  graph.mirrorService().setHandle(account.mirror());
  return graph;
}

// Cycles b until its sync carries the item with that title.
void expectArrives(NativeAccount& b, const QString& roomId, const QString& stateKey, const std::string& title) {
  b.syncUntil("state " + s(stateKey) + " = " + title, [&](const bridge::SyncResult& result) {
    for (const bridge::StateEventRecord& e : stateEvents(result, roomId, kStateBoardType)) {
      if (e.stateKey == stateKey && parse(e.contentJson).value("titel", std::string()) == title) return true;
    }
    return false;
  });
}

TEST(BackendOnNativeCore, AStateWriteReachesTheOtherMember) {
  RoomPair pair = RoomPair::make("Werkstatt");
  installBackendFor(pair.a);
  backend::RoomStateAccess& access = backend::DizBackend::instance().roomStateAccess();

  runTask(access.writeState(pair.roomId, kStateBoardType, QStringLiteral("b1"), Json{{"titel", "Plan"}}));
  // Shown at once, before the server has it.
  const std::optional<Json> read = access.readState(pair.roomId, kStateBoardType, QStringLiteral("b1"));
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->value("titel", std::string()), "Plan");

  expectArrives(pair.b, pair.roomId, QStringLiteral("b1"), "Plan");
}

TEST(BackendOnNativeCore, AFailedWriteWaitsInTheStoredOutboxAndIsDeliveredLater) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  RoomPair pair = RoomPair::make("Lager");
  backend::AccountGraph& graph = installBackendFor(pair.a);
  backend::RoomStateAccess& access = backend::DizBackend::instance().roomStateAccess();
  backend::StateOutbox& outbox = graph.outbox();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outbox.isLoaded(); }, 10000)) << "read once the handle was set";

  TestHomeserver::instance().fake()->failNext("/_matrix/client/v3/rooms/", 502, "<html>down</html>");
  runTask(access.writeState(pair.roomId, kStateBoardType, QStringLiteral("b2"), Json{{"titel", "Regal"}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return outbox.entries().size() == 1; }, 20000)) << "queued after the 502";
  EXPECT_EQ(outbox.entries().at(0).itemKey,
            pair.roomId + QStringLiteral("|") + kStateBoardType + QStringLiteral("|b2"));

  // What the outbox persisted reaches the real store; the entry shows before its write ends.
  QString stored;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        stored = runTask(bridge::nativeReadOutbox(pair.a.mirror()));
        return stored.contains(QStringLiteral("Regal"));
      },
      10000))
      << s(stored);

  const auto sender = graph.backendSlots().outboxSenderSlot;
  ASSERT_TRUE(sender);
  EXPECT_EQ(runTask(sender->run()), 1);
  EXPECT_TRUE(outbox.entries().isEmpty());
  expectArrives(pair.b, pair.roomId, QStringLiteral("b2"), "Regal");
}

// What the user typed into the password question; none: cancelled.
QCoro::Task<std::optional<QString>> answered(std::optional<QString> password) { co_return password; }

// A server that asks for the password even for the account's first signing keys (a real server
// does; the fake is switched to): the work after a sync cycle asks the user through the app's
// password slot and makes the identity with what the user typed; a cancelled question leaves it
// missing.
TEST(BackendOnNativeCore, AServerThatAsksForThePasswordBeforeTheFirstSigningKeysGetsItFromTheUser) {
  RoomPair pair = RoomPair::accounts();
  std::optional<QString> typed;
  QList<QString> asked;
  backend::BackendSlots appSlots;
  appSlots.accountPasswordPrompt = [&typed, &asked](const QString& title) {
    asked.append(title);
    return answered(typed);
  };
  backend::AccountGraph& graph = installBackendFor(pair.a, std::move(appSlots));
  FakeHomeserver* fake = TestHomeserver::instance().fake();
  if (fake) fake->askAuthForFirstSigningKeys(true);
  const auto status = [&] { return runTask(bridge::nativeBackupStatusText(pair.a.mirror())); };

  runTask(graph.afterSyncRound().catchUpSignature());
  const auto logged = [] {
    QStringList lines;
    for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot()) lines.append(entry.format());
    return lines.join(QLatin1Char('\n')).toStdString();
  };
  EXPECT_EQ(asked, QList<QString>{QStringLiteral("Signaturidentität anlegen")}) << logged();
  EXPECT_TRUE(status().contains(QStringLiteral("Signaturidentität FEHLT"))) << s(status());

  typed = q(pair.a.credentials().password);
  runTask(graph.afterSyncRound().catchUpSignature());
  if (fake) fake->askAuthForFirstSigningKeys(false);
  EXPECT_EQ(asked.size(), 2);
  EXPECT_TRUE(status().endsWith(QStringLiteral("; Signaturidentität vorhanden"))) << s(status());
}

}  // namespace
}  // namespace diz::testing
