// What the rooms asked for belongs to one account's open store: a closed store and the next
// account ask again for the members and read markers of rooms they share.

#include "backend/account_data/account_data_cache.h"
#include "backend/state/state_cache.h"
#include "installed_account.h"
#include "run_task.h"

using namespace diz::backend;
using namespace diz::backend::testing;
namespace bridge = diz::bridge;
using diz::testing::runTask;

namespace {

class AccountSwitchTest : public InstalledAccountTest {
 protected:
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
