// The catch-up of room summaries beside the sync loop: changed summaries merged into the mirror,
// rooms being left skipped, an answer that arrives after the loop stopped dropped, and a pause
// after a failure.

#include "backend/mirror/summary_catch_up.h"
#include "backend/mirror/room_mirror.h"
#include "bridge/operations.h"
#include "cycle_fixture.h"
#include "dev_log_capture.h"
#include "native_fixture.h"
#include "run_task.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace diz::backend;
using namespace diz::backend::testing;
namespace bridge = diz::bridge;

namespace {

using std::chrono::milliseconds;

// Runs catchUpSummaries() with hand-made parts in place of the sync loop: a flag that says whether
// to go on, a poll through native operation 104, a pause that only records its length, and the
// mirror to merge into. The double holds every poll until releasePoll() lets it answer, so a test
// decides whether the flag falls before or after an answer. Each test must bring the flag down
// before it awaits the loop with runTask, or through the pause; otherwise the loop would poll
// again and never end.
class SummaryCatchUpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    theDouble().reset();
    diz::log::DebugLog::instance().clear();
    handle = openMirror();
    mirror.replaceRooms({DizRoom::fromSummary(summaryOf(s("!r:example.org"), 1000))});
    // Holding starts after the mirror is opened, so the opening itself is not held back.
    theDouble().setHold(1);
  }
  // The hold belongs to the shared double, so it must be lifted for whatever test comes next.
  void TearDown() override { theDouble().setHold(0); }

  SummaryCatchUpParts parts() {
    const bridge::DizSpiegel h = *handle;
    // A coroutine lambda reaches its captures through the lambda object, so these parts have to
    // stay alive while a poll is suspended.
    return SummaryCatchUpParts{[this] { return running; },
                               [h, this](milliseconds wait) -> QCoro::Task<QList<bridge::RoomSummary>> {
                                 waits.append(wait);
                                 co_return co_await bridge::nativeRoomSummaries(h, int(wait.count()));
                               },
                               [this](milliseconds pause) -> QCoro::Task<void> {
                                 pauses.append(pause);
                                 // Ends the loop at its first pause. Otherwise it would start
                                 // another poll, which the double would hold with nobody left to
                                 // release it.
                                 running = false;
                                 co_return;
                               },
                               mirror};
  }
  // Lets the held poll answer; `stopFirst` ends the loop before the answer arrives.
  void releasePoll(bool stopFirst = false) {
    ASSERT_TRUE(QTest::qWaitFor([] { return theDouble().heldCount() == 1; }, 5000));
    // The flag has to fall before the release; the other way round the answer could still be
    // merged.
    if (stopFirst) running = false;
    ASSERT_EQ(theDouble().release(0), 0);
  }

  std::optional<bridge::DizSpiegel> handle;
  RoomMirror mirror;
  bool running = true;
  QList<milliseconds> waits;
  QList<milliseconds> pauses;
};

TEST_F(SummaryCatchUpTest, ChangedSummariesAreMergedAndRoomsBeingLeftSkipped) {
  struct Case {
    const char* name;
    QList<bridge::RoomSummary> answer;
    qint64 unread;
    int counted;
  };
  bridge::RoomSummary unread = summaryOf(s("!r:example.org"), 1000);
  unread.unreadCount = 4;
  // Same room as the changed one, but with 9 unread: if a leaving room were merged, the mirror
  // would show 9 where 0 or 4 is expected.
  bridge::RoomSummary leaving = summaryOf(s("!r:example.org"), 1000, "leave");
  leaving.unreadCount = 9;
  // The mirror is not reset between cases, so the order matters: the two cases that expect 0 come
  // before the one that sets 4.
  const std::vector<Case> cases = {
      {"only rooms being left", {leaving}, 0, 0},
      {"nothing changed", {}, 0, 0},
      {"a changed counter", {unread, leaving}, 4, 1},
  };
  for (const Case& c : cases) {
    diz::log::DebugLog::instance().clear();
    running = true;
    theDouble().script(104, okValue(c.answer));
    // Every round needs two answers: the first is the one under test, the second lets the waiting
    // poll finish so that the loop can end.
    theDouble().script(104, okValue(QList<bridge::RoomSummary>{}));
    auto loop = catchUpSummaries(parts());
    releasePoll();
    // The second poll waits; the loop ends with its answer.
    releasePoll(true);
    diz::testing::runTask(std::move(loop));
    EXPECT_EQ(mirror.room(s("!r:example.org"))->unreadCount, c.unread) << c.name;
    EXPECT_EQ(counter("zaehler:nachziehen").nativeCalls, c.counted) << c.name;
  }
  // The waits of the three rounds pile up in one list; the first shows that a poll asks for 30 s.
  EXPECT_EQ(waits.value(0), milliseconds(30000));
}

TEST_F(SummaryCatchUpTest, AnAnswerAfterTheStopIsDroppedAndTheLoopEnds) {
  bridge::RoomSummary unread = summaryOf(s("!r:example.org"), 1000);
  unread.unreadCount = 4;
  theDouble().script(104, okValue(QList<bridge::RoomSummary>{unread}));
  auto loop = catchUpSummaries(parts());
  releasePoll(true);
  diz::testing::runTask(std::move(loop));
  // Still 0 and not the 4 from the answer, so the loop looks at the flag again after the poll
  // returns. One recorded wait shows that it did not poll once more.
  EXPECT_EQ(mirror.room(s("!r:example.org"))->unreadCount, 0);
  EXPECT_EQ(waits.size(), 1);
}

TEST_F(SummaryCatchUpTest, AFailurePausesTwoSecondsAndGoesOn) {
  DevLogCapture devLog;
  theDouble().script(104, errorFrame(s("Netzwerkfehler")));
  auto loop = catchUpSummaries(parts());
  // The flag is still up at this point, so the failure leads into the pause, which records 2000 ms
  // and then stops the loop.
  releasePoll();
  diz::testing::runTask(std::move(loop));
  EXPECT_EQ(pauses, QList<milliseconds>{milliseconds(2000)});
  EXPECT_EQ(devLog.lines().filter(s("[Spiegel] Zähler-Nachtrag fehlgeschlagen: ")).size(), 1);
}

}  // namespace
