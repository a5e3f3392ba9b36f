// A sign-out while the account is still writing, in the app as its start composes it, with the
// real native library against the local servers. A plugin service made as every family makes
// one (in the account's anchor scope, kept through keepFamilyService) runs a chain of writes: the
// first item, a read of the room's state from the server, the second item. Anna signs out while
// the read is held at the server: the sign-out waits, the chain writes on, and the server holds
// both items once the sign-out is over. A send still on its way (the second write of one item
// queued behind the first, whose request the server holds) reaches the server before the token
// ends. A chain that does not end is left after the limit, with the developer log naming it.

#include "backend/base/detached_task.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/state/room_state_access.h"
#include "backend/state/room_state_fill.h"
#include "log/debug_log.h"
#include "plugin_flow_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/family_services.h"
#include "run_task.h"

#include <QPointer>
#include <QTest>

#include <nlohmann/json.hpp>

#include <chrono>
#include <memory>

namespace diz::app::sign_out_writes_flow {
namespace {

using diz::testing::runTask;

const QString kProbeType = QStringLiteral("com.diz.probe.kette");

// What the chains did, kept by the test: the service goes at sign-out.
struct ChainCounts {
  int reads = 0;
  int finished = 0;
};

// A family's service over one room's state, made and kept as a family's is.
class ChainedWriter {
 public:
  ChainedWriter(backend::RoomStateAccess& state, std::shared_ptr<ChainCounts> counts)
      : m_state(state), m_counts(std::move(counts)) {}

  static ChainedWriter& of(backend::AccountGraph& graph, std::shared_ptr<ChainCounts> counts) {
    if (ChainedWriter* existing = graph.kept<ChainedWriter>()) return *existing;
    const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
    return plugins::keepFamilyService(graph,
                                      std::make_shared<ChainedWriter>(graph.roomStateAccess(), std::move(counts)));
  }

  // "eins", the type read back from the server, then "zwei".
  QCoro::Task<void> writeReadWrite(QString room) {
    const backend::LifetimeGuard guard = m_lifetime.guard();
    const QString first = QStringLiteral("eins");
    const QString second = QStringLiteral("zwei");
    const QString type = kProbeType;
    co_await m_state.writeState(room, type, first, Json{{"n", 1}});
    guard.check();
    const backend::StateContentMap read = co_await m_state.fetchStates(room, type);
    guard.check();
    ++m_counts->reads;
    co_await m_state.writeState(room, type, second, Json{{"n", 2}, {"gelesen", read.size()}});
    guard.check();
    ++m_counts->finished;
  }
  // Two versions of "eins" one after the other; the second is sent once the first has ended.
  QCoro::Task<void> writeTwice(QString room) {
    const backend::LifetimeGuard guard = m_lifetime.guard();
    const QString key = QStringLiteral("eins");
    const QString type = kProbeType;
    co_await m_state.writeState(room, type, key, Json{{"n", 1}});
    guard.check();
    co_await m_state.writeState(room, type, key, Json{{"n", 2}});
    guard.check();
    ++m_counts->finished;
  }

 private:
  backend::RoomStateAccess& m_state;
  std::shared_ptr<ChainCounts> m_counts;
  backend::LifetimeToken m_lifetime{"ChainedWriter"};
};

QCoro::Task<void> signOutThen(std::shared_ptr<SignInComposition> composition, std::shared_ptr<bool> done) {
  co_await composition->controller().signOut();
  *done = true;
}

bool logHolds(const QString& part) {
  for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot()) {
    if (entry.text.contains(part)) return true;
  }
  return false;
}

class SignOutWritesFlow : public PluginScreensFlow {
 protected:
  void SetUp() override {
    PluginScreensFlow::SetUp();
    log::DebugLog::instance().clear();
  }

  // Anna's room with Bea joined, its state on Anna's device.
  void sharedRoom() {
    ASSERT_NO_FATAL_FAILURE(signInBeside("anna-kette", "bea-kette", bea));
    const nlohmann::json created = call("POST", "/_matrix/client/v3/createRoom", annaToken(),
                                        {{"name", "Kette"}, {"invite", {bea.userId.toStdString()}}});
    ASSERT_FALSE(created.is_null());
    room = q(created["room_id"].get<std::string>());
    ASSERT_FALSE(call("POST", "/_matrix/client/v3/rooms/" + escaped(room) + "/join", bea.token).is_null());
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->roomsFacade().isAdmin(room); }, kWait));
    runTask(graph->roomsFacade().loadFullState(room), kWait);
    // The fills the sign-in and the sync started are over: the next read of the room's state at
    // the server is the one a test holds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return graph->stateFill().runningFetchCount() == 0; }, kWait));
  }
  // The item as the server hands it to Bea; null when it holds none.
  nlohmann::json onServer(const char* key) {
    return stateOf(room, kProbeType.toStdString(), bea.token, QString::fromLatin1(key));
  }
  // The sign-out as the profile's button starts it, not awaited.
  std::shared_ptr<bool> startSignOut() {
    auto done = std::make_shared<bool>(false);
    backend::startDetached(signOutThen(composition, done));
    return done;
  }

  Member bea;
  QString room;
  const std::shared_ptr<ChainCounts> counts = std::make_shared<ChainCounts>();
};

TEST_F(SignOutWritesFlow, AChainOfWritesUnderWayWritesOnToItsEndBeforeTheAccountGoes) {
  if (realHomeserver()) GTEST_SKIP() << "the read is held at the fake home server";
  ASSERT_NO_FATAL_FAILURE(sharedRoom());
  diz::testing::FakeHomeserver& server = servers.homeserver();
  const std::string stateReads = "/_matrix/client/v3/rooms/" + room.toStdString() + "/state";
  const std::string logouts = "/_matrix/client/v3/logout";
  const int readsBefore = server.requestCount("GET", stateReads);
  const int logoutsBefore = server.requestCount("POST", logouts);
  // The next read of the room's state is held: the chain's, the room's state being loaded.
  server.answerLateNext(stateReads);

  ChainedWriter& writer = ChainedWriter::of(*graph, counts);
  const std::shared_ptr<backend::AccountGraph> account = graph->shared_from_this();
  backend::startDetached(writer.writeReadWrite(room));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("GET", stateReads) > readsBefore; }, kWait));
  ASSERT_EQ(counts->reads, 0);
  EXPECT_FALSE(plugins::accountWritesUnderWay(*graph).services.isEmpty());

  const std::shared_ptr<bool> signedOut = startSignOut();
  EXPECT_TRUE(composition->controller().signingOut());
  // The sign-out waits for the chain (it says so), or, as it did, goes on and ends the token.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        return logHolds(QStringLiteral("Abmelden: wartet auf laufende Schreibvorgänge")) ||
               server.requestCount("POST", logouts) > logoutsBefore;
      },
      kWait));
  EXPECT_EQ(server.requestCount("POST", logouts), logoutsBefore) << "the token ended while the chain still ran";
  server.releaseLateAnswers();
  ASSERT_TRUE(QTest::qWaitFor([&] { return *signedOut; }, kWait));

  EXPECT_EQ(counts->finished, 1);
  EXPECT_EQ(onServer("eins"), (nlohmann::json{{"n", 1}}));
  const nlohmann::json second = onServer("zwei");
  EXPECT_TRUE(second.is_object() && second.value("n", 0) == 2) << second.dump();
  EXPECT_GT(server.requestCount("POST", logouts), logoutsBefore);
  EXPECT_TRUE(logHolds(QStringLiteral("Abmelden: laufende Schreibvorgänge beendet")));
  EXPECT_FALSE(plugins::FamilyServices::find(*account)) << "the services went after the chain";
}

TEST_F(SignOutWritesFlow, AWriteStillOnItsWayReachesTheServerBeforeTheTokenEnds) {
  if (realHomeserver()) GTEST_SKIP() << "the send is held at the fake home server";
  ASSERT_NO_FATAL_FAILURE(sharedRoom());
  diz::testing::FakeHomeserver& server = servers.homeserver();
  const std::string item =
      "/_matrix/client/v3/rooms/" + room.toStdString() + "/state/" + kProbeType.toStdString() + "/eins";
  server.stallNext(item, std::chrono::milliseconds(1500));

  ChainedWriter& writer = ChainedWriter::of(*graph, counts);
  runTask(writer.writeTwice(room), kWait);
  // Both versions recorded; the second's send waits for the first's, which the server holds.
  ASSERT_EQ(counts->finished, 1);
  ASSERT_GT(graph->roomStateAccess().sendsUnderWay(), 0);
  ASSERT_EQ(plugins::accountWritesUnderWay(*graph).sends, graph->roomStateAccess().sendsUnderWay());

  const std::shared_ptr<bool> signedOut = startSignOut();
  ASSERT_TRUE(QTest::qWaitFor([&] { return *signedOut; }, kWait));
  EXPECT_EQ(onServer("eins"), (nlohmann::json{{"n", 2}}));
}

TEST_F(SignOutWritesFlow, AChainThatDoesNotEndIsLeftAfterTheLimitAndNamed) {
  if (realHomeserver()) GTEST_SKIP() << "the read is held at the fake home server";
  ASSERT_NO_FATAL_FAILURE(sharedRoom());
  diz::testing::FakeHomeserver& server = servers.homeserver();
  const std::string stateReads = "/_matrix/client/v3/rooms/" + room.toStdString() + "/state";
  const int readsBefore = server.requestCount("GET", stateReads);
  server.answerLateNext(stateReads);
  ChainedWriter& writer = ChainedWriter::of(*graph, counts);
  backend::startDetached(writer.writeReadWrite(room));
  ASSERT_TRUE(QTest::qWaitFor([&] { return server.requestCount("GET", stateReads) > readsBefore; }, kWait));

  // Nothing else runs: the wait ends at its limit and names what still runs.
  runTask(plugins::finishAccountWrites(graph->shared_from_this(), std::chrono::milliseconds(200)), kWait);
  EXPECT_EQ(counts->finished, 0);
  EXPECT_TRUE(logHolds(QStringLiteral("noch unterwegs, endet mit dem Konto: ")));
  EXPECT_TRUE(logHolds(QStringLiteral("diz::app::sign_out_writes_flow::(anonymous namespace)::ChainedWriter")));

  // Released, the chain ends, and the next wait has nothing to wait for.
  server.releaseLateAnswers();
  ASSERT_TRUE(QTest::qWaitFor([&] { return counts->finished == 1; }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([&] { return plugins::accountWritesUnderWay(*graph).none(); }, kWait));
  log::DebugLog::instance().clear();
  runTask(plugins::finishAccountWrites(graph->shared_from_this(), std::chrono::milliseconds(200)), kWait);
  EXPECT_FALSE(logHolds(QStringLiteral("Abmelden")));
}

}  // namespace
}  // namespace diz::app::sign_out_writes_flow
