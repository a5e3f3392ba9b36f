// Each service of the cycle's work is destroyed while one of its calls waits for a held native
// reply; then the reply comes. Nothing of the gone service is touched, no further native call is
// made, and the call ends with ObjectGone.

#include "backend/base/lifetime_token.h"
#include "backend/mirror/after_sync_round.h"
#include "backend/mirror/room_backfill.h"
#include "backend/mirror/room_snapshot_writer.h"
#include "backend/vault/vault_ring_exchange.h"
#include "cycle_account.h"
#include "run_task.h"

#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace diz::backend;
using namespace diz::backend::testing;
using diz::Json;
namespace bridge = diz::bridge;

namespace {

// Holds the native replies, so that a service can be destroyed at the exact point where its
// coroutine is suspended.
class CycleLifetimeTest : public CycleAccountTest {
 protected:
  // Holding begins after the base setup, which resets the double and opens the mirror, so it
  // applies to the calls of the test itself.
  void SetUp() override {
    CycleAccountTest::SetUp();
    theDouble().setHold(1);
  }
  // Runs even when an ASSERT ended the test early, so the shared double does not go on holding
  // replies for later tests.
  void TearDown() override { theDouble().setHold(0); }

  // Starts the call, destroys its service while the reply is held, then lets the reply come.
  void destroyWhileWaiting(const std::function<QCoro::Task<void>()>& call, const std::function<void()>& destroy,
                           int operation) {
    // The call runs up to its first native request before the task is returned. The service is
    // destroyed only after that request is seen waiting.
    auto task = call();
    ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
    const int callsBefore = theDouble().callCount();
    // Makes sure the call waits in the intended operation. Without this the test could pass
    // although the service was destroyed at some other point.
    ASSERT_EQ(theDouble().callFunction(callsBefore - 1), operation);
    destroy();
    ASSERT_EQ(theDouble().release(0), 0);
    // The exception is carried by the task, so it appears only when the task is run to its end
    // here.
    EXPECT_THROW(diz::testing::runTask(std::move(task)), ObjectGone);
    EXPECT_EQ(theDouble().callCount(), callsBefore);
  }

  // Kept in the fixture because the round holds a reference to it, and the flag must outlive the
  // round.
  bool checked = true;
};

TEST_F(CycleLifetimeTest, TheExchangeGoneWhileDeviceMessagesAreFetched) {
  auto exchange = std::make_unique<VaultRingExchange>(exchangeFunctions);
  // The reply holds a request for a ring and not an empty list, so an exchange that wrongly went
  // on would have something to process.
  theDouble().script(47, okValue(QList<bridge::ToDeviceRecord>{bridge::ToDeviceRecord{
                             s("@ich:example.org"), s("com.diz.vault.request"), s("{}"), true, s("GERAET2"), true}}));
  destroyWhileWaiting([&] { return exchange->fetchDeviceMessages(); }, [&] { exchange.reset(); }, 47);
}

TEST_F(CycleLifetimeTest, TheRoundGoneWhilePendingEventsAreFetched) {
  VaultRingExchange exchange{exchangeFunctions};
  // The exchange stays alive, so the test concerns only the round itself being gone.
  auto round = std::make_unique<AfterSyncRound>(
      AfterSyncRound::Parts{exchange, accountDataStore, rooms}, [this] { return handle; }, checked, clock.asClock());
  theDouble().script(59, okValue(QList<bridge::FetchedEvent>{}));
  destroyWhileWaiting([&] { return round->fetchPendingEvents(); }, [&] { round.reset(); }, 59);
}

TEST_F(CycleLifetimeTest, TheSnapshotWriterGoneWhileItWrites) {
  // Both rooms need held state and a scheduled snapshot, so that after the first write there is a
  // second one left that could wrongly be made.
  cache.replaceRoomState(s("!r:example.org"),
                         {FetchedStateEvent{s("com.diz.todo"), s("a"), s("@a:x"), Json::object(), QDateTime()},
                          FetchedStateEvent{s("com.diz.todo"), s("b"), s("@a:x"), Json::object(), QDateTime()}},
                         true);
  cache.replaceRoomState(s("!z:example.org"),
                         {FetchedStateEvent{s("com.diz.todo"), s("a"), s("@a:x"), Json::object(), QDateTime()}}, true);
  auto writer = std::make_unique<RoomSnapshotWriter>(
      cache, [this] { return handle; }, clock.asClock());
  writer->scheduleSnapshot(s("!r:example.org"));
  writer->scheduleSnapshot(s("!z:example.org"));
  theDouble().script(110, okFrame());
  theDouble().script(110, okFrame());
  // The second room is not written once the writer is gone.
  destroyWhileWaiting([&] { return writer->storeChangedRoomSnapshots(); }, [&] { writer.reset(); }, 110);
}

TEST_F(CycleLifetimeTest, TheBackfillGoneWhileItFetches) {
  // The last activity is given as 0 in place of the usual 1000, so the room has no time of its own
  // and the backfill has a reason to fetch.
  mirror.replaceRooms({DizRoom::fromSummary(summaryOf(s("!r:example.org"), 0))});
  auto backfill = std::make_unique<RoomBackfill>(clock.asClock());
  theDouble().script(61, okValue(QList<bridge::RoomSummary>{}));
  destroyWhileWaiting(
      [&] {
        // The backfill first waits on the clock, so its timers are fired by hand to bring it to
        // the native call. They can be fired only after the run has started and set them.
        auto run = backfill->backfillRoomTimestamps(*handle, mirror);
        clock.fireAll();
        return run;
      },
      [&] { backfill.reset(); }, 61);
}

}  // namespace
