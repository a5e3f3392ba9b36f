// The mirror service on the real native core: it opens an account's store from the device
// session the secure store keeps, shows what the store held, runs the sync loop, and hands on
// another member's state change as one RoomChange with its type. Against the fake home server
// the loop also rides out a failing server and an expired token, and delivers a write the
// server refused while it was down.

#include "matrix_http.h"
#include "native_account.h"
#include "room_pair.h"
#include "run_task.h"
#include "sync_lookup.h"
#include "test_homeserver.h"

#include "backend/base/backend_enums.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/mirror_sync_loop.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "backend/outbox/state_outbox.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/room_state_access.h"
#include "backend/state/state_cache.h"
#include "backend/storage/in_memory_secure_store.h"
#include "log/debug_log.h"

#include "../support/fake_homeserver/fake_homeserver.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace diz::testing {
namespace {

const QString kLoopBoardType = QStringLiteral("com.diz.kanban.board");

// Account a of the pair as the app keeps it: its device session and store key in the secure
// store, its store where a's mirror was opened.
class MirrorOnCore : public ::testing::Test {
 protected:
  void SetUp() override {
    log::DebugLog::instance().clear();
    pair = std::make_unique<RoomPair>(RoomPair::make("Werkbank"));
    // b may write the room's state.
    const MatrixHttp http(TestHomeserver::instance());
    const std::string levelsPath =
        "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(pair->roomId)) + "/state/m.room.power_levels/";
    Json levels = http.callOk("GET", levelsPath, nullptr, pair->a.token());
    levels["users"][pair->b.credentials().userId] = 50;
    http.callOk("PUT", levelsPath, levels, pair->a.token());
    const Credentials& a = pair->a.credentials();
    auto secure = std::make_shared<backend::InMemorySecureStore>();
    const Json session{{"meta", {{"user_id", a.userId}, {"device_id", a.deviceId}}},
                       {"tokens", {{"access_token", a.accessToken}}}};
    runTask(secure->write(backend::MirrorService::kDeviceSessionKey, q(session.dump())));
    runTask(secure->write(backend::MirrorService::kStoreKeyKey, pair->a.storeKey()));

    TestHomeserver& server = TestHomeserver::instance();
    backend::AccountGraph::Options options;
    options.homeServer = q(server.baseUrl());
    options.stores.secureStore = secure;
    options.storePath = pair->a.storeDir();
    graph = backend::AccountGraph::create(std::move(options));
    QList<QString> roots;
    for (const std::string& pem : server.rootCertificates()) roots.append(q(pem));
    graph->sessions().setRootCertificates(roots);
    states = std::make_unique<QSignalSpy>(&graph->roomMirror(), &backend::RoomMirror::syncStateChanged);
    changes = std::make_unique<QSignalSpy>(&graph->roomMirror(), &backend::RoomMirror::roomChanged);
  }
  void TearDown() override {
    states.reset();
    changes.reset();
    graph.reset();
    pair.reset();
  }

  void open() {
    backend::MirrorService& mirror = graph->mirrorService();
    ASSERT_TRUE(runTask(mirror.start(graph->roomMirror(), graph->accountDataCache(), {}, graph->stateCache())));
    ASSERT_TRUE(awaitState(backend::DizSyncState::synced, 1)) << "the first cycle";
  }
  int statesOf(backend::DizSyncState state) const {
    int n = 0;
    for (const QList<QVariant>& args : *states) n += args.at(0).value<backend::DizSyncState>() == state ? 1 : 0;
    return n;
  }
  bool awaitState(backend::DizSyncState state, int count, int ms = 30000) const {
    return QTest::qWaitFor([&] { return statesOf(state) >= count; }, ms);
  }
  int notes(const QString& text) const {
    int n = 0;
    for (const log::DebugLogEntry& e : log::DebugLog::instance().entriesSnapshot()) n += e.text == text ? 1 : 0;
    return n;
  }
  bool noted(const QString& text) const {
    for (const log::DebugLogEntry& e : log::DebugLog::instance().entriesSnapshot()) {
      if (e.text.startsWith(text)) return true;
    }
    return false;
  }
  bool awaitChange(const QString& roomId, const QString& type) const {
    return QTest::qWaitFor(
        [&] {
          for (const QList<QVariant>& args : *changes) {
            const auto change = args.at(0).value<backend::RoomChange>();
            if (change.roomId == roomId && change.types.contains(type)) return true;
          }
          return false;
        },
        40000);
  }
  void writeAsB(const std::string& stateKey, const std::string& title) const {
    const MatrixHttp http(TestHomeserver::instance());
    http.callOk("PUT",
                "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(pair->roomId)) + "/state/" + s(kLoopBoardType) +
                    "/" + MatrixHttp::escape(stateKey),
                Json{{"titel", title}}, pair->b.token());
  }

  std::unique_ptr<RoomPair> pair;
  std::shared_ptr<backend::AccountGraph> graph;
  std::unique_ptr<QSignalSpy> states;
  std::unique_ptr<QSignalSpy> changes;
};

TEST_F(MirrorOnCore, TheStoreOpensFromTheSessionAndAnotherMembersStateArrivesAsOneRoomChange) {
  open();
  backend::MirrorService& mirror = graph->mirrorService();
  EXPECT_EQ(mirror.userId(), q(pair->a.credentials().userId));
  EXPECT_TRUE(mirror.syncLoop()->isRunning());
  EXPECT_TRUE(graph->roomMirror().contains(pair->roomId)) << "from the store or the first cycle";
  EXPECT_TRUE(noted(QStringLiteral("Start: Speicher geöffnet ")));

  writeAsB("k1", "Plan");
  ASSERT_TRUE(awaitChange(pair->roomId, kLoopBoardType));
  int forRoom = 0;
  for (const QList<QVariant>& args : *changes) {
    const auto change = args.at(0).value<backend::RoomChange>();
    if (change.roomId == pair->roomId && change.types.contains(kLoopBoardType)) ++forRoom;
  }
  EXPECT_EQ(forRoom, 1) << "one notice for the one write";
}

// The graph connects the loop to its apply: a renamed room reaches the mirror and the loaded
// state of the cache through the cycle, not only as a notice.
TEST_F(MirrorOnCore, TheGraphsLoopAppliesEachCycleToTheMirrorAndTheStateCache) {
  open();
  const QString nameType = QStringLiteral("m.room.name");
  graph->stateCache().putType(pair->roomId, nameType, {});
  const MatrixHttp http(TestHomeserver::instance());
  http.callOk("PUT", "/_matrix/client/v3/rooms/" + MatrixHttp::escape(s(pair->roomId)) + "/state/m.room.name/",
              Json{{"name", "Neue Werkbank"}}, pair->b.token());

  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const auto room = graph->roomMirror().room(pair->roomId);
        return room && room->name == QStringLiteral("Neue Werkbank");
      },
      40000))
      << "the room's summary of the cycle";
  const auto names = graph->stateCache().statesOfType(pair->roomId, nameType);
  ASSERT_TRUE(names.has_value());
  const backend::StateRecord* record = names->find(QString());
  ASSERT_NE(record, nullptr) << "the state event in the loaded type";
  EXPECT_EQ(record->content.value("name", std::string()), "Neue Werkbank");
  EXPECT_EQ(record->sender, q(pair->b.credentials().userId));
}

// A screen reads a type that is not loaded, which starts a fill of the room's state; the server
// computed its answer before b's next write was stored, and the sync delivers that write while
// the answer is still out. After the fill both of b's items stand, and the fill's own notice
// names the type, so an open screen rebuilds with them.
TEST_F(MirrorOnCore, AnotherMembersWriteThatArrivesWhileTheStateFillIsOutIsKept) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  FakeHomeserver& fake = *TestHomeserver::instance().fake();
  open();
  writeAsB("k1", "Plan");
  ASSERT_TRUE(awaitChange(pair->roomId, kLoopBoardType)) << "b's first write, not loaded here yet";
  ASSERT_FALSE(graph->stateCache().isTypeLoaded(pair->roomId, kLoopBoardType));

  const std::string statePath = "/_matrix/client/v3/rooms/" + s(pair->roomId) + "/state";
  const int reads = fake.requestCount("GET", statePath);
  fake.answerLateNext(statePath);
  backend::RoomStateAccess& access = graph->roomStateAccess();
  EXPECT_TRUE(access.readStates(pair->roomId, kLoopBoardType).isEmpty()) << "a miss starts the fill";
  // The backend's loop runs meanwhile: waited for with the event loop going.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.requestCount("GET", statePath) > reads; }, 30000))
      << "the answer is made, with k1 only";

  changes->clear();
  writeAsB("k2", "Regal");
  ASSERT_TRUE(awaitChange(pair->roomId, kLoopBoardType)) << "the sync's notice while the fill is out";
  changes->clear();
  fake.releaseLateAnswers();

  ASSERT_TRUE(awaitChange(pair->roomId, kLoopBoardType)) << "the fill's own notice";
  ASSERT_TRUE(graph->stateCache().isTypeLoaded(pair->roomId, kLoopBoardType));
  const backend::StateContentMap items = access.readStates(pair->roomId, kLoopBoardType);
  EXPECT_EQ(items.value(QStringLiteral("k1")).value("titel", std::string()), "Plan");
  EXPECT_EQ(items.value(QStringLiteral("k2")).value("titel", std::string()), "Regal");
}

TEST_F(MirrorOnCore, AWriteTheServerRefusedWhileDownIsDeliveredAfterTheNextCycle) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  open();
  backend::StateOutbox& outbox = graph->outbox();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outbox.isLoaded(); }, 10000));

  TestHomeserver::instance().fake()->failNext(
      "/_matrix/client/v3/rooms/" + s(pair->roomId) + "/state/" + s(kLoopBoardType) + "/k2", 502, "<html>down</html>");
  runTask(graph->roomStateAccess().writeState(pair->roomId, kLoopBoardType, QStringLiteral("k2"),
                                              Json{{"titel", "Regal"}}));
  ASSERT_TRUE(QTest::qWaitFor([&] { return outbox.entries().size() == 1; }, 20000)) << "queued after the 502";

  // The server is back; the next cycle hands the entry in.
  graph->mirrorService().wakeSyncLoop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return outbox.entries().isEmpty(); }, 30000));
  pair->b.syncUntil("the delivered write", [&](const bridge::SyncResult& result) {
    for (const bridge::StateEventRecord& e : stateEvents(result, pair->roomId, kLoopBoardType)) {
      if (e.stateKey == QStringLiteral("k2") && parse(e.contentJson).value("titel", std::string()) == "Regal")
        return true;
    }
    return false;
  });
}

TEST_F(MirrorOnCore, TheLoopRidesOutAFailingServerAndAStalledCycleAndReportsAnExpiredToken) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  FakeHomeserver& fake = *TestHomeserver::instance().fake();
  const std::string syncPath = "/_matrix/client/v3/sync";
  // The loop's long poll has reached the server: a one-off answer set from here on is taken by
  // the request after it, not by one that a wake ends before it reads the answer.
  const auto awaitLongPollAfter = [&](int count) {
    return QTest::qWaitFor(
        [&] {
          const std::vector<std::string> targets = fake.requestTargets("GET", syncPath);
          return int(targets.size()) > count && targets.back().find("timeout=30000") != std::string::npos;
        },
        30000);
  };
  const int beforeOpen = fake.requestCount("GET", syncPath);
  open();
  backend::MirrorService& mirror = graph->mirrorService();
  ASSERT_TRUE(awaitLongPollAfter(beforeOpen));

  // A cycle the server holds is ended by a wake; the core reports it as the wake's abort. The
  // first wake ends the long poll and brings the held request about.
  const int syncs = fake.requestCount("GET", syncPath);
  const int synced = statesOf(backend::DizSyncState::synced);
  fake.stallNext(syncPath, std::chrono::seconds(60));
  mirror.wakeSyncLoop();
  // Waited for with the event loop running: the loop's next request needs it.
  ASSERT_TRUE(QTest::qWaitFor([&] { return fake.requestCount("GET", "/_matrix/client/v3/sync") > syncs; }, 30000));
  const QString wakeAbort = QStringLiteral("Abgleich abgebrochen (Weckruf)");
  const int aborted = notes(wakeAbort);
  const int beforeSecondWake = fake.requestCount("GET", syncPath);
  mirror.wakeSyncLoop();
  ASSERT_TRUE(QTest::qWaitFor([&] { return notes(wakeAbort) == aborted + 1; }, 20000));
  ASSERT_TRUE(awaitState(backend::DizSyncState::synced, synced + 1)) << "the next cycle answered";
  EXPECT_EQ(statesOf(backend::DizSyncState::failing), 0) << "an abort is no failure";

  // A failing server: one failed cycle, a pause of 5 s, then the loop is back.
  ASSERT_TRUE(awaitLongPollAfter(beforeSecondWake));
  fake.failNext(syncPath, 502, "<html>Bad Gateway</html>");
  mirror.wakeSyncLoop();
  ASSERT_TRUE(awaitState(backend::DizSyncState::failing, 1));
  EXPECT_TRUE(noted(QStringLiteral("Abgleich fehlgeschlagen (1. Mal, Pause 5 s): ")));
  // After the pause the loop long-polls again; b's write ends that poll.
  writeAsB("k3", "Werkzeug");
  ASSERT_TRUE(awaitChange(pair->roomId, kLoopBoardType));
  EXPECT_TRUE(noted(QStringLiteral("Abgleich wieder da nach 1 Fehlschlag/-schlägen")));

  // An expired token asks for the session check once; the loop goes on pausing.
  QSignalSpy checks(&mirror, &backend::MirrorService::sessionCheckCounterChanged);
  fake.expireTokensOf(pair->a.credentials().userId);
  mirror.wakeSyncLoop();
  ASSERT_TRUE(checks.wait(30000));
  EXPECT_EQ(mirror.sessionCheckCounter(), 1);
  EXPECT_TRUE(noted(QStringLiteral("Abgleich: Zugang vom Server abgelehnt (M_UNKNOWN_TOKEN)")));
  EXPECT_TRUE(mirror.syncLoop()->isRunning());
}

}  // namespace
}  // namespace diz::testing
