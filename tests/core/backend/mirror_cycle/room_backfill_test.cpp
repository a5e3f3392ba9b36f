// The room time backfill after opening: its growing waits, the end when no progress shows or
// after six fetches, what it remembers, and when a return to the foreground starts a new run.

#include "backend/mirror/room_backfill.h"
#include "backend/mirror/room_mirror.h"
#include "cycle_fixture.h"
#include "dev_log_capture.h"
#include "manual_time.h"
#include "native_fixture.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
namespace bridge = diz::bridge;

namespace {

using std::chrono::milliseconds;

// Steps a RoomBackfill through its waits on a manual clock and looks at the mirror, the notes and
// the remembered rooms afterwards. A run sleeps on the clock, fetches summaries through operation
// 61, and merges the times it gets into the mirror. Rooms are numbered from zero, and a scripted
// fetch gives times to the lowest numbers, so a test decides exactly which rooms stay without one.
// driveRun() fires the waits and returns their lengths; retriggerRoomBackfill() then depends on
// what the finished run remembered.
QString roomId(int i) { return QStringLiteral("!r%1:example.org").arg(i); }

class RoomBackfillTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theDouble().reset();
    diz::log::DebugLog::instance().clear();
    handle = openMirror();
  }

  // `withoutTime` rooms lack a time, one more has one.
  void mirrorRooms(int withoutTime) {
    // This room keeps the list from being empty when withoutTime is 0. A time of 0, as the
    // numbered rooms get, counts as no time.
    QList<DizRoom> rooms{DizRoom::fromSummary(summaryOf(s("!alt:example.org"), 5000))};
    for (int i = 0; i < withoutTime; ++i) rooms.append(DizRoom::fromSummary(summaryOf(roomId(i), 0)));
    mirror.replaceRooms(rooms);
  }
  // The next fetch answers the first `timed` rooms, and `also`, with a time.
  void scriptFetch(int timed, const QList<int>& also = {}) {
    QList<bridge::RoomSummary> summaries;
    // The times start at 1000 so that none is 0. scriptFetch(3) covers rooms 0 to 2, and
    // scriptFetch(5, {9}) covers 0 to 4 and 9; a room left out of the answer keeps lacking a time.
    for (int i = 0; i < timed; ++i) summaries.append(summaryOf(roomId(i), 1000 + i));
    for (int i : also) summaries.append(summaryOf(roomId(i), 1000 + i));
    // Each call queues one more answer, so a test needs as many calls as the run will make
    // fetches.
    theDouble().script(61, okValue(summaries));
  }
  // Fires each wait of the run until it ended; the waits in order.
  QList<milliseconds> driveRun() {
    QList<milliseconds> waits;
    while (backfill.isRunning()) {
      // After a wait is fired the fetch answers through the event loop, so this spins until the
      // run either sleeps again or has ended. The 5 s are real time, not time on the manual clock.
      const bool waiting = QTest::qWaitFor([&] { return clock.pendingCount() > 0 || !backfill.isRunning(); }, 5000);
      if (!waiting) {
        ADD_FAILURE() << "the run neither waits nor ends";
        // Without this break a stuck run would keep the loop going for ever.
        break;
      }
      if (clock.pendingCount() == 0) break;
      // The length has to be read before fireAll, which uses the wait up. Index 0 is enough
      // because a run sleeps on one wait at a time.
      waits.append(clock.delayOf(0));
      clock.fireAll();
    }
    return waits;
  }
  QStringList notes() const { return debugTexts().filter(s("Nachtrag")); }

  ManualClock clock;
  std::optional<bridge::DizSpiegel> handle;
  RoomMirror mirror;
  RoomBackfill backfill{clock.asClock()};
};

TEST_F(RoomBackfillTest, RoomsThatAllHaveATimeNeedNoFetch) {
  mirrorRooms(0);
  auto run = backfill.startRoomBackfill(*handle, mirror);
  EXPECT_FALSE(backfill.isRunning());
  EXPECT_EQ(clock.pendingCount(), 0);
  EXPECT_TRUE(callsOf(61).isEmpty());
  EXPECT_TRUE(notes().isEmpty());
  // No set at all is remembered here, which is different from an empty set.
  EXPECT_FALSE(backfill.remembered());
}

TEST_F(RoomBackfillTest, TwoChecksWithoutProgressEndTheRunAndItRemembersTheRooms) {
  mirrorRooms(5);
  // The first fetch gives times to rooms 0 to 2, so 5 missing become 2. The next two bring the
  // same rooms again, 2 → 2 twice, and the second check without progress ends the run with rooms 3
  // and 4 left.
  scriptFetch(3);
  scriptFetch(3);
  scriptFetch(3);
  auto run = backfill.startRoomBackfill(*handle, mirror);
  EXPECT_EQ(driveRun(), (QList<milliseconds>{milliseconds(3000), milliseconds(5000), milliseconds(10000)}));
  EXPECT_EQ(callsOf(61).size(), 3);
  EXPECT_EQ(notes(), (QStringList{s("Nachtrag 1: ohne Zeitstempel 5 → 2"), s("Nachtrag 2: ohne Zeitstempel 2 → 2"),
                                  s("Nachtrag 3: ohne Zeitstempel 2 → 2"),
                                  s("Nachtrag beendet: 2 Raum/Räume bleiben ohne Zeitstempel (dort wurde nie etwas "
                                    "geschrieben)")}));
  EXPECT_EQ(backfill.remembered(), (QSet<QString>{roomId(3), roomId(4)}));

  // Back in the foreground with the same rooms without a time: nothing.
  auto same = backfill.retriggerRoomBackfill();
  // The rooms without a time are still 3 and 4, equal to the remembered set, so no run starts.
  EXPECT_FALSE(backfill.isRunning());
  EXPECT_EQ(callsOf(61).size(), 3);

  // One more room without a time: a new run.
  mirror.upsertRooms({DizRoom::fromSummary(summaryOf(roomId(9), 0))});
  // Room 9 makes the set differ from the remembered one. This answer covers 3, 4 and 9, so nothing
  // is left after one fetch, and the new run needs just the first wait of 3 s.
  scriptFetch(5, {9});
  auto again = backfill.retriggerRoomBackfill();
  EXPECT_TRUE(backfill.isRunning());
  EXPECT_TRUE(debugTexts().contains(s("Nachtrag: erneut angestossen")));
  EXPECT_EQ(driveRun(), QList<milliseconds>{milliseconds(3000)});
  EXPECT_EQ(callsOf(61).size(), 4);
  EXPECT_TRUE(mirror.roomIdsWithoutTime().isEmpty());
}

TEST_F(RoomBackfillTest, SixFetchesEndTheRunWithoutTheClosingNote) {
  mirrorRooms(6);
  // One room gains a time per fetch, so the missing ones go 6, 5, 4, 3, 2, 1. The sixth fetch
  // stays at 1, which is a single check without progress; the run therefore ends by the limit of
  // six and not for lack of progress.
  for (int timed = 1; timed <= 5; ++timed) scriptFetch(timed);
  scriptFetch(5);
  auto run = backfill.startRoomBackfill(*handle, mirror);
  EXPECT_EQ(driveRun(), (QList<milliseconds>{milliseconds(3000), milliseconds(5000), milliseconds(10000),
                                             milliseconds(20000), milliseconds(40000), milliseconds(60000)}));
  EXPECT_EQ(callsOf(61).size(), 6);
  EXPECT_TRUE(debugTexts().filter(s("Nachtrag beendet")).isEmpty());
  EXPECT_FALSE(backfill.remembered());
  EXPECT_EQ(mirror.roomIdsWithoutTime(), QSet<QString>{roomId(5)});

  // Nothing remembered: the next return to the foreground starts a new run.
  scriptFetch(6);
  // Room 5 was left over before and still is, yet the run starts, because there is no remembered
  // set to compare with.
  auto again = backfill.retriggerRoomBackfill();
  EXPECT_TRUE(backfill.isRunning());
  driveRun();
  EXPECT_TRUE(mirror.roomIdsWithoutTime().isEmpty());
}

TEST_F(RoomBackfillTest, AFailedFetchEndsTheRun) {
  DevLogCapture devLog;
  mirrorRooms(2);
  theDouble().script(61, errorFrame(s("Speicherfehler")));
  auto run = backfill.startRoomBackfill(*handle, mirror);
  driveRun();
  EXPECT_FALSE(backfill.isRunning());
  EXPECT_EQ(devLog.lines().filter(s("[Spiegel] Nachtrag fehlgeschlagen: ")).size(), 1)
      << devLog.lines().join(s("\n")).toStdString();
  // A failure says nothing about which rooms will stay without a time, so none are remembered.
  EXPECT_FALSE(backfill.remembered());
}

TEST_F(RoomBackfillTest, AStartDuringARunOnlyRemembersHandleAndMirror) {
  mirrorRooms(1);
  scriptFetch(1);
  auto run = backfill.startRoomBackfill(*handle, mirror);
  ASSERT_TRUE(backfill.isRunning());
  RoomMirror second;
  auto during = backfill.startRoomBackfill(*handle, second);
  // A second start adds no second wait; one fetch in total confirms below that the runs did not
  // double.
  EXPECT_EQ(clock.pendingCount(), 1);
  driveRun();
  EXPECT_EQ(callsOf(61).size(), 1);
}

TEST_F(RoomBackfillTest, ARetriggerBeforeAnyStartDoesNothing) {
  mirrorRooms(3);
  // Three rooms lack a time, but no start has yet handed over a handle and a mirror to work with.
  auto none = backfill.retriggerRoomBackfill();
  EXPECT_FALSE(backfill.isRunning());
  EXPECT_TRUE(notes().isEmpty());
}

}  // namespace
