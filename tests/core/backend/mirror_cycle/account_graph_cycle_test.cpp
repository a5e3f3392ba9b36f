// The account graph builds the cycle's work per account and wires it: a state change that the
// apply stores schedules the room's snapshot, a call answered on another own device reaches
// the account's call manager, and the readers answer from the installed account.

#include "backend/account_data/account_data_cache.h"
#include "backend/calls/call_manager.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/room_snapshot_writer.h"
#include "backend/mirror/sync_cycle_apply.h"
#include "backend/presence/presence_cache.h"
#include "backend/state/state_cache.h"
#include "backend/vault/vault_ring_exchange.h"
#include "call_fakes.h"
#include "cycle_fixture.h"
#include "manual_time.h"
#include "native_fixture.h"
#include "run_task.h"

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;

namespace {

const QString kRoom = QStringLiteral("!r:example.org");

// Each test works through the graph's own wiring with the backend installed globally, so what is
// checked is which services the graph connects, not the services on their own.
class AccountGraphCycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The double is shared by all tests, so it is emptied before the graph can make its first
    // native call.
    theDouble().reset();
    AccountGraph::Options options;
    options.homeServer = s("https://hs.example.org");
    options.clock = clock.asClock();
    graph = AccountGraph::create(std::move(options));
    // The user id matters beyond the login: the answered-call test sends its device message from
    // this same id. With a different id here the message would count as one from another user and
    // the call would go on ringing.
    graph->mirrorService().setSession(s("@ich:example.org"), s("GERAET"), s("geheim"));
    graph->mirrorService().setHandle(openMirror());
    // The free reader functions such as contactIds() take no graph, so they can only answer from
    // the backend installed here.
    DizBackend::install(std::make_unique<DizBackend>(graph));
  }
  // Takes the global backend away again, so that a later test cannot read from this account. The
  // graph itself lives on until the fixture drops its pointer.
  void TearDown() override { DizBackend::uninstall(); }

  // Declared before the graph and therefore destroyed after it, because the graph is given a clock
  // derived from this one.
  ManualClock clock;
  std::shared_ptr<AccountGraph> graph;
};

TEST_F(AccountGraphCycleTest, AStoredStateChangeSchedulesTheRoomsSnapshot) {
  // The room starts with held but empty state, so the incoming event is a change that gets stored.
  // The second room of the batches has neither held state nor a summary.
  graph->stateCache().replaceRoomState(kRoom, {}, true);
  bridge::SyncResult result{};
  result.roomSummaries = {summaryOf(kRoom)};
  result.stateBatches = {bridge::RoomStateBatch{kRoom, {stateEvent("com.diz.todo", "a", "{}")}},
                         bridge::RoomStateBatch{s("!fremd:example.org"), {stateEvent("com.diz.todo", "a", "{}")}}};
  result.presence = {bridge::PresenceRecord{s("@a:x"), s("online"), std::nullopt, std::nullopt}};
  graph->syncCycleApply().apply(result);
  EXPECT_TRUE(graph->roomMirror().contains(kRoom));
  // Comparing the whole list also proves that the batch of the foreign room scheduled nothing.
  EXPECT_EQ(graph->roomSnapshotWriter().pendingRooms(), QStringList{kRoom});
  EXPECT_EQ(graph->presenceCache().size(), 1);
}

TEST_F(AccountGraphCycleTest, ACallAnsweredOnAnotherOwnDeviceReachesTheAccountsCalls) {
  // The graph's manager rings for an invitation held in memory.
  diz::backend::testing::CallFakes fakes;
  fakes.addRoom(kRoom);
  fakes.addInvite(kRoom, s("c1"), s("vorgang"));
  graph->callManager().setPorts(fakes.ports());
  diz::testing::runTask(graph->callManager().checkIncomingInvite(fakes.rooms.first(), s("c1"), s("@anna:hs")));
  ASSERT_TRUE(graph->callManager().ringingCall());
  // The content names c1, the id of the invitation that rings. The record also has to be encrypted
  // and come from a named, verified device of the own account, since a call is silenced only under
  // these conditions.
  theDouble().script(
      47,
      okValue(QList<bridge::ToDeviceRecord>{bridge::ToDeviceRecord{
          s("@ich:example.org"), s("com.diz.call.answered"), s(R"({"einladung":"c1"})"), true, s("GERAET2"), true}}));
  diz::testing::runTask(graph->vaultRingExchange().fetchDeviceMessages());
  EXPECT_FALSE(graph->callManager().call());
}

TEST_F(AccountGraphCycleTest, TheReadersAnswerFromTheInstalledAccount) {
  // The number 7 among the ids checks that an entry that is no text is turned into the text 7 and
  // not dropped. The approved members below do the same with 1.
  graph->accountDataCache().put(s("com.diz.contacts"), Json{{"ids", Json::array({"@a:example.org", 7})}});
  graph->accountDataCache().put(s("com.diz.expense_room"), Json{{"room_id", "!k:example.org"}});
  // An empty room id has to read as no room at all, so the reader returns nullopt and not an empty
  // text.
  graph->accountDataCache().put(s("com.diz.personal_notes_room"), Json{{"room_id", ""}});
  graph->stateCache().putType(s("!space:example.org"), s("com.diz.space_security"),
                              {FetchedStateEvent{s("com.diz.space_security"), QString(), s("@a:x"),
                                                 Json{{"require_invite_approval", true}}, QDateTime()}});
  graph->stateCache().putType(s("!space:example.org"), s("com.diz.approved_members"),
                              {FetchedStateEvent{s("com.diz.approved_members"), QString(), s("@a:x"),
                                                 Json{{"approved", Json::array({1, "@b:example.org"})}}, QDateTime()}});
  EXPECT_EQ(contactIds(), (QStringList{s("@a:example.org"), s("7")}));
  EXPECT_EQ(expenseRoomId(), s("!k:example.org"));
  EXPECT_EQ(personalNotesRoomId(), std::nullopt);
  EXPECT_TRUE(requiresInviteApproval(s("!space:example.org")));
  EXPECT_EQ(approvedMembers(s("!space:example.org")), (QSet<QString>{s("1"), s("@b:example.org")}));
}

}  // namespace
