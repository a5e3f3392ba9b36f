// The waits for the mirror's first room list, on a clock the test fires by hand.

#include "backend/mirror/first_sync_wait.h"
#include "backend/mirror/room_mirror.h"
#include "dev_log_capture.h"
#include "manual_time.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace diz::backend;
using diz::backend::testing::DevLogCapture;
using diz::backend::testing::ManualClock;

namespace {

const QString kTimedOut = QStringLiteral("[Spiegel] erster Abgleich blieb aus, warte über das SDK");

// Starts the wait; `done` turns true when it ends.
void startFirstSyncWait(RoomMirror& rooms, Clock clock, bool storeOpen, bool* done) {
  // The lambda captures nothing and takes its inputs as parameters: the coroutine may outlive this
  // statement, and with it the lambda object, but it keeps its own copies of what is passed by
  // value. The mirror and the flag are not copied, so they must live until the wait ends.
  [](RoomMirror& r, Clock c, bool open, bool* finished) -> QCoro::Task<void> {
    const std::function<bool()> hasHandle = [open] { return open; };
    co_await awaitFirstSync(r, hasHandle, c);
    *finished = true;
  }(rooms, std::move(clock), storeOpen, done);
}

struct Outcome {
  bool done = false;
  // Empty until the wait answers, so a wait that has not ended is told apart from one that
  // answered false.
  std::optional<bool> inTime;
};

TEST(FirstSyncWait, ReturnsAtOnceWhenTheListIsThereOrNoStoreIsOpen) {
  ManualClock time;
  RoomMirror rooms;
  DevLogCapture captured;
  bool done = false;
  startFirstSyncWait(rooms, time.asClock(), false, &done);
  EXPECT_TRUE(done) << "no store open";
  EXPECT_EQ(time.pendingCount(), 0);

  // An empty list counts as arrived: the wait looks at whether a list came, not at its size.
  rooms.replaceRooms({});
  done = false;
  startFirstSyncWait(rooms, time.asClock(), true, &done);
  EXPECT_TRUE(done) << "the list is there";
  EXPECT_TRUE(captured.lines().isEmpty());
}

TEST(FirstSyncWait, EndsWithTheFirstRoomListOrLogsAfterTwentySeconds) {
  for (const bool listArrives : {true, false}) {
    ManualClock time;
    RoomMirror rooms;
    DevLogCapture captured;
    bool done = false;
    startFirstSyncWait(rooms, time.asClock(), true, &done);
    ASSERT_EQ(time.pendingCount(), 1);
    EXPECT_EQ(time.delayOf(0), kFirstSyncWait);
    emit rooms.changed();  // a change before the list came is not the end
    EXPECT_FALSE(done);
    if (listArrives) {
      rooms.replaceRooms({});
    } else {
      time.runFor(kFirstSyncWait);
    }
    // This spin runs in real time for at most 5000 ms and does not move the manual clock, so in
    // the first case the list, not the limit, must have ended the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000)) << listArrives;
    EXPECT_EQ(captured.contains(kTimedOut), !listArrives);
  }
}

TEST(FirstSyncWait, TheRoomListWaitAnswersWhetherItCameInTime) {
  ManualClock time;
  auto rooms = std::make_unique<RoomMirror>();
  const auto outcome = std::make_shared<Outcome>();
  [](RoomMirror& r, Clock c, std::shared_ptr<Outcome> out) -> QCoro::Task<void> {
    out->inTime = co_await waitForRoomList(r, c, std::chrono::seconds(5));
    out->done = true;
  }(*rooms, time.asClock(), outcome);
  // The mirror goes while the wait runs: the wait ends by its time.
  rooms.reset();
  time.runFor(std::chrono::seconds(5));
  ASSERT_TRUE(QTest::qWaitFor([&] { return outcome->done; }, 5000));
  // An optional equals false only when it holds a value, so this also shows that an answer was
  // written.
  EXPECT_EQ(outcome->inTime, false);
}

}  // namespace
