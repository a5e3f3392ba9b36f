// The member loads the queries start: one room at a time, 120 ms apart on the clock, a throttled
// room again at the end of the queue after 5 s, a failed one asked again on the next query, and
// the worker that stops with the mirror.

#include "backend/services/member_load_worker.h"
#include "bridge/operations.h"
#include "dev_log_capture.h"
#include "rooms_fixture.h"
#include "run_task.h"

using namespace diz::backend;
using namespace diz::backend::testing;
namespace bridge = diz::bridge;

namespace {

using std::chrono::milliseconds;

const QString kA = QStringLiteral("!a:example.org");
const QString kB = QStringLiteral("!b:example.org");
const QString kC = QStringLiteral("!c:example.org");
const QString kD = QStringLiteral("!d:example.org");

class MemberWorkerTest : public RoomsFacadeTest {
 protected:
  // Every member-list read answers one member; `counts` answers of the count ask the server.
  static void scriptLoads(int lists, int counts) {
    for (int i = 0; i < lists; ++i) {
      theDouble().script(57, okValue(QList<bridge::MemberRecord>{memberRecord(s("@a:example.org"), 100)}));
    }
    for (int i = 0; i < counts; ++i) theDouble().script(58, okValue(quint32(1)));
  }
  const MemberLoadWorker& worker() const { return facade->memberWorker(); }
  // The worker has finished a load and waits for its next turn.
  bool awaitTurn() {
    return waitFor([this] { return clock.pendingCount() == 1; });
  }
};

TEST_F(MemberWorkerTest, RoomsLoadInRequestOrderOneAt120MsApart) {
  mirrorRooms({kA, kB, kC});
  scriptLoads(6, 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_FALSE(facade->member(kA, s("@x:example.org")));
    EXPECT_FALSE(facade->member(kB, s("@x:example.org")));
    EXPECT_FALSE(facade->member(kC, s("@x:example.org")));
  }
  // The store is read for each room at once; the server is asked for one room only.
  EXPECT_EQ(roomsOfCalls(57), (QStringList{kA, kB, kC}));
  EXPECT_EQ(roomsOfCalls(58), QStringList{kA});
  EXPECT_EQ(worker().queued(), (QStringList{kB, kC}));

  ASSERT_TRUE(awaitTurn());
  EXPECT_EQ(clock.delayOf(0), milliseconds(120));
  clock.runFor(milliseconds(119));
  EXPECT_EQ(roomsOfCalls(58), QStringList{kA});
  clock.runFor(milliseconds(1));
  EXPECT_EQ(roomsOfCalls(58), (QStringList{kA, kB}));

  ASSERT_TRUE(awaitTurn());
  clock.runFor(milliseconds(120));
  EXPECT_EQ(roomsOfCalls(58), (QStringList{kA, kB, kC}));
  ASSERT_TRUE(awaitTurn());
  EXPECT_TRUE(worker().isRunning());
  clock.runFor(milliseconds(120));
  EXPECT_FALSE(worker().isRunning());
  EXPECT_EQ(clock.pendingCount(), 0);

  // Loaded rooms are not asked again, however often a screen asks.
  EXPECT_EQ(facade->member(kA, s("@a:example.org"))->powerLevel, 100);
  EXPECT_FALSE(facade->member(kB, s("@x:example.org")));
  EXPECT_EQ(roomsOfCalls(58).size(), 3);
  EXPECT_EQ(counter("mitglieder").nativeCalls, 3);
}

TEST_F(MemberWorkerTest, AThrottledRoomGoesToTheEndAndTheWorkerPausesFiveSeconds) {
  mirrorRooms({kA, kB});
  theDouble().script(58, errorFrame(s("the server returned an error: HTTP 429 M_LIMIT_EXCEEDED: langsam")));
  scriptLoads(4, 2);
  facade->requestMembers(kA);
  facade->requestMembers(kB);

  ASSERT_TRUE(awaitTurn());
  EXPECT_EQ(clock.delayOf(0), milliseconds(5000));
  EXPECT_EQ(worker().queued(), (QStringList{kB, kA}));
  EXPECT_EQ(counter("mitglieder").fallbackCalls, 1);
  EXPECT_TRUE(debugTexts().contains(s("mitglieder — gedrosselt, später erneut")));

  clock.runFor(milliseconds(4999));
  EXPECT_EQ(roomsOfCalls(58), QStringList{kA});
  clock.runFor(milliseconds(1));
  EXPECT_EQ(roomsOfCalls(58), (QStringList{kA, kB}));
  ASSERT_TRUE(awaitTurn());
  EXPECT_EQ(clock.delayOf(0), milliseconds(120));
  clock.runFor(milliseconds(120));
  EXPECT_EQ(roomsOfCalls(58), (QStringList{kA, kB, kA}));
  ASSERT_TRUE(waitFor([this] { return !mirror.membersOf(kA).isEmpty(); }));
}

TEST_F(MemberWorkerTest, AnotherFailureIsLoggedAndTheNextQueryAsksAgain) {
  DevLogCapture devLog;
  mirrorRooms({kA});
  theDouble().script(57, okValue(QList<bridge::MemberRecord>{}));
  theDouble().script(58, errorFrame(s("Netzwerkfehler: weg")));
  facade->requestMembers(kA);
  ASSERT_TRUE(awaitTurn());
  EXPECT_TRUE(devLog.contains(s("[Spiegel] Mitglieder !a:example.org: Netzwerkfehler: weg")));
  EXPECT_EQ(counter("mitglieder").fallbackCalls, 0);

  scriptLoads(2, 1);
  EXPECT_FALSE(facade->member(kA, s("@a:example.org")));
  EXPECT_EQ(roomsOfCalls(57).size(), 2);
  EXPECT_EQ(worker().queued(), QStringList{kA});
  clock.runFor(milliseconds(120));
  EXPECT_EQ(roomsOfCalls(58), (QStringList{kA, kA}));
  ASSERT_TRUE(waitFor([this] { return facade->member(kA, s("@a:example.org")).has_value(); }));
}

TEST_F(MemberWorkerTest, TheWorkerStopsWithTheMirrorAndKeepsTheRestQueued) {
  mirrorRooms({kA, kB, kC, kD});
  scriptLoads(8, 3);
  facade->requestMembers(kA);
  facade->requestMembers(kB);
  facade->requestMembers(kC);
  ASSERT_TRUE(awaitTurn());
  mirror.clear();
  clock.runFor(milliseconds(120));
  EXPECT_FALSE(worker().isRunning());
  EXPECT_EQ(worker().queued(), (QStringList{kB, kC}));
  EXPECT_EQ(roomsOfCalls(58), QStringList{kA});

  // The next request starts it again, with the rooms left over first.
  mirrorRooms({kA, kB, kC, kD});
  facade->requestMembers(kD);
  EXPECT_EQ(roomsOfCalls(58), (QStringList{kA, kB}));
  EXPECT_EQ(worker().queued(), (QStringList{kC, kD}));
}

TEST_F(MemberWorkerTest, RequestsBeforeTheNativeSideIsReadyWaitForTheMirror) {
  facade->requestMembers(QString());
  EXPECT_EQ(counter("mitglieder").fallbackCalls, 1);
  EXPECT_TRUE(debugTexts().contains(s("mitglieder — leere Raumkennung übergeben")));

  const std::optional<bridge::DizSpiegel> opened = handle;
  handle.reset();
  facade->requestMembers(kA);
  facade->requestMembers(kB);
  facade->requestMembers(kA);
  // Rooms without a handle: not ready yet.
  mirrorRooms({kA, kB});
  EXPECT_TRUE(callsOf(57).isEmpty());
  EXPECT_TRUE(callsOf(58).isEmpty());

  handle = opened;
  scriptLoads(4, 2);
  mirror.upsertRooms({DizRoom::fromSummary(summaryOf(kC))});
  EXPECT_EQ(roomsOfCalls(57), (QStringList{kA, kB}));
  EXPECT_EQ(roomsOfCalls(58), QStringList{kA});
  // The subscription went with the flush: later changes ask nothing more.
  mirror.upsertRooms({DizRoom::fromSummary(summaryOf(kD))});
  EXPECT_EQ(roomsOfCalls(57).size(), 2);
}

TEST_F(MemberWorkerTest, ClearedRequestsAreAskedAgain) {
  mirrorRooms({kA});
  scriptLoads(4, 2);
  facade->requestMembers(kA);
  ASSERT_TRUE(awaitTurn());
  clock.runFor(milliseconds(120));
  // The store read and the worker's read.
  facade->requestMembers(kA);
  EXPECT_EQ(roomsOfCalls(57).size(), 2);

  facade->clearRequests();
  facade->requestMembers(kA);
  EXPECT_EQ(roomsOfCalls(57).size(), 3);
  EXPECT_EQ(roomsOfCalls(58), (QStringList{kA, kA}));
}

TEST_F(MemberWorkerTest, AFacadeDestroyedDuringALoadEndsItQuietly) {
  mirrorRooms({kA, kB});
  theDouble().setHold(1);
  facade->requestMembers(kA);
  facade->requestMembers(kB);
  // The two store reads and the first load.
  ASSERT_TRUE(waitFor([] { return theDouble().heldCount() == 3; }));
  facade.reset();
  theDouble().setHold(0);
  while (theDouble().heldCount() > 0) theDouble().release(0);
  // A later call's answer comes after the released ones.
  theDouble().script(58, okValue(quint32(7)));
  EXPECT_EQ(diz::testing::runTask(bridge::nativeMemberCount(*handle, kC)), 7U);
  EXPECT_TRUE(mirror.membersOf(kA).isEmpty());
  EXPECT_EQ(clock.pendingCount(), 0);
  EXPECT_EQ(roomsOfCalls(58).size(), 2);
}

}  // namespace
