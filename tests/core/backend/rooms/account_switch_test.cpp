// What the rooms asked for belongs to one account's open store: a closed store and the next
// account ask again for the members and read markers of rooms they share.

#include "backend/account_data/account_data_cache.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/state_cache.h"
#include "cycle_fixture.h"
#include "manual_time.h"
#include "native_fixture.h"
#include "run_task.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace diz::backend;
using namespace diz::backend::testing;
namespace bridge = diz::bridge;
using diz::testing::runTask;

namespace {

const QString kShared = QStringLiteral("!geteilt:example.org");

class AccountSwitchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theDouble().reset();
    diz::log::DebugLog::instance().clear();
  }
  // The graphs read the fixture's clock: none may outlive it.
  void TearDown() override {
    DizBackend::uninstall();
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
          return std::all_of(m_graphs.cbegin(), m_graphs.cend(),
                             [](const std::weak_ptr<AccountGraph>& graph) { return graph.expired(); });
        },
        10000));
  }

  std::shared_ptr<AccountGraph> signIn(const QString& userId, const bridge::DizSpiegel& handle) {
    AccountGraph::Options options;
    options.homeServer = s("https://hs.example.org");
    options.clock = clock.asClock();
    std::shared_ptr<AccountGraph> graph = AccountGraph::create(std::move(options));
    m_graphs.push_back(graph);
    graph->mirrorService().setSession(userId, s("GERAET"), s("geheim"));
    // The outbox reads its stored entries once the handle is there: none.
    theDouble().script(49, okValue(QString()));
    graph->mirrorService().setHandle(handle);
    graph->roomMirror().replaceRooms({DizRoom::fromSummary(summaryOf(kShared))});
    DizBackend::install(std::make_unique<DizBackend>(graph));
    return graph;
  }
  // Asks for the shared room's members and own read marker; answers them from the store.
  static void askAboutTheSharedRoom() {
    theDouble().script(57, okValue(QList<bridge::MemberRecord>{}));
    theDouble().script(58, okValue(quint32(0)));
    theDouble().script(57, okValue(QList<bridge::MemberRecord>{}));
    theDouble().script(37, okValue(std::optional<QString>()));
    RoomsFacade& rooms = DizBackend::instance().roomsFacade();
    rooms.requestMembers(kShared);
    rooms.ownReadMarker(kShared);
  }
  ManualClock clock;

 private:
  std::vector<std::weak_ptr<AccountGraph>> m_graphs;
};

TEST_F(AccountSwitchTest, AClosedStoreAsksAgain) {
  const bridge::DizSpiegel first = openMirror();
  const bridge::DizSpiegel reopened = openMirror();
  std::shared_ptr<AccountGraph> graph = signIn(s("@anna:example.org"), first);
  askAboutTheSharedRoom();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return graph->roomsFacade().memberWorker().isRunning() && clock.pendingCount() > 0; }, 10000));
  ASSERT_TRUE(QTest::qWaitFor(
      [] {
        DizBackend::instance().roomsFacade().ownReadMarker(kShared);
        return counter("eigenerLesebeleg").nativeCalls > 0;
      },
      10000));
  // Asked once: asking again changes nothing.
  DizBackend::instance().roomsFacade().requestMembers(kShared);
  EXPECT_EQ(callsOf(58).size(), 1);
  EXPECT_EQ(callsOf(37).size(), 1);

  runTask(graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()));
  graph->mirrorService().setHandle(reopened);
  graph->roomMirror().replaceRooms({DizRoom::fromSummary(summaryOf(kShared))});
  clock.runFor(std::chrono::milliseconds(120));
  askAboutTheSharedRoom();
  EXPECT_EQ(callsOf(58).size(), 2);
  EXPECT_EQ(callsOf(37).size(), 2);
}

TEST_F(AccountSwitchTest, TheNextAccountAsksAgainForSharedRooms) {
  const bridge::DizSpiegel anna = openMirror();
  const bridge::DizSpiegel bert = openMirror();
  signIn(s("@anna:example.org"), anna);
  askAboutTheSharedRoom();
  ASSERT_TRUE(QTest::qWaitFor([] { return callsOf(57).size() == 2; }, 10000));
  DizBackend::uninstall();

  signIn(s("@bert:example.org"), bert);
  askAboutTheSharedRoom();
  EXPECT_EQ(callsOf(58).size(), 2);
  EXPECT_EQ(callsOf(37).size(), 2);
}

}  // namespace
