// The account start's nineteen steps in their order, the two timers on the backend clock, the
// start without a backend, and the notification steps after the first sync.

#include "app/start/account_service_start.h"
#include "app/start/session_controller.h"
#include "backend/base/detached_task.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "base/diz_error.h"
#include "manual_time.h"
#include "run_task.h"

#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace diz::app;
using diz::backend::testing::ManualClock;
using diz::testing::runTask;
using Step = AccountServiceStart::Step;
using namespace std::chrono_literals;

namespace {

class AccountStartTest : public ::testing::Test {
 protected:
  // The backend is installed process-wide, so it is composed for each test and uninstalled in
  // TearDown. The steps from kFirstBackendStep on need it: start() throws a StateError there
  // without one.
  void SetUp() override { diz::backend::composeBackend(QStringLiteral("https://hs.example")); }
  void TearDown() override { diz::backend::DizBackend::uninstall(); }

  // Every slot filled with one that notes its step.
  void fillAll() {
    // Step(step) turns the loop index into the enum value, so this relies on the steps being
    // numbered from 0 without a gap. The same numbers serve as indexes into the heard names below.
    for (int step = 0; step < AccountServiceStart::kStepCount; ++step) {
      start.setSlot(Step(step), [this, step] { ran.append(step); });
    }
  }

  ManualClock clock;
  // The start takes its time from the manual clock, so it is declared after it and is destroyed
  // first. No timer of a test runs by itself; it ends when runFor moves the clock.
  AccountServiceStart start{clock.asClock()};
  QList<int> ran;
};

TEST_F(AccountStartTest, TheStepsRunInTheirOrderAndEmptyOnesAreSkipped) {
  QStringList heard;
  start.setRecorder([&heard](const QString& name) { heard.append(name); });
  fillAll();
  // An empty slot is still reported to the recorder but calls nothing. That is why heard holds all
  // 19 names while expected below leaves this step out together with the two timer steps.
  start.setSlot(Step::dmEncryptionRetrofit, {});
  start.start();
  EXPECT_EQ(heard, AccountServiceStart::stepNames()) << "every step in order, the empty ones too";
  ASSERT_EQ(heard.size(), 19);
  EXPECT_EQ(heard.at(Step::appKeyRequestHandling), QStringLiteral("stopAppKeyRequestHandling"));
  EXPECT_EQ(heard.last(), QStringLiteral("ReminderService::start"));
  QList<int> expected;
  for (int step = 0; step < AccountServiceStart::kStepCount; ++step) {
    if (step == Step::dmEncryptionRetrofit || step == Step::rankReconcileTimer || step == Step::roomRoundCheck)
      continue;
    expected.append(step);
  }
  EXPECT_EQ(ran, expected) << "the two timer steps run their slot only when the timer ends";
}

TEST_F(AccountStartTest, TheRankReconcileRunsAfterEightSecondsAndTheRoundCheckAfterTwenty) {
  fillAll();
  start.start();
  // The steps that ran at once are dropped here, so the list then shows the timers alone. The
  // times add up: 7999 + 1 ms is the 8 s mark, and 11999 + 1 ms more makes 20 s since the start.
  ran.clear();
  clock.runFor(7999ms);
  EXPECT_TRUE(ran.isEmpty());
  clock.runFor(1ms);
  EXPECT_EQ(ran, QList<int>{Step::rankReconcileTimer});
  clock.runFor(11999ms);
  EXPECT_EQ(ran.size(), 1);
  clock.runFor(1ms);
  EXPECT_EQ(ran, (QList<int>{Step::rankReconcileTimer, Step::roomRoundCheck}));
}

// The two timers guard against a second start differently. A new rank timer replaces the pending
// one, while the round check keeps a mark that it was scheduled. The mark outlasts the timer's
// end, so a third start adds nothing until reset() clears it.
TEST_F(AccountStartTest, TwoStartsInARowHaveOneRoundCheckTimer) {
  fillAll();
  start.start();
  start.start();
  ran.clear();
  clock.runFor(AccountServiceStart::kRoomRoundDelay);
  EXPECT_EQ(ran.count(Step::roomRoundCheck), 1);
  EXPECT_EQ(ran.count(Step::rankReconcileTimer), 1) << "the newer rank timer replaced the older";
  start.start();
  ran.clear();
  clock.runFor(AccountServiceStart::kRoomRoundDelay);
  EXPECT_EQ(ran.count(Step::roomRoundCheck), 0) << "the round check runs once per session";
  start.reset();
  start.start();
  ran.clear();
  clock.runFor(AccountServiceStart::kRoomRoundDelay);
  EXPECT_EQ(ran.count(Step::roomRoundCheck), 1) << "the next account starts it again";
}

TEST_F(AccountStartTest, TheSignOutCancelsThePendingTimers) {
  fillAll();
  start.start();
  start.reset();
  ran.clear();
  clock.runFor(AccountServiceStart::kRoomRoundDelay);
  EXPECT_TRUE(ran.isEmpty());
}

TEST_F(AccountStartTest, WithoutABackendTheFirstElevenStartAndThenItFails) {
  diz::backend::DizBackend::uninstall();
  fillAll();
  EXPECT_THROW(start.start(), diz::StateError);
  QList<int> expected;
  // The loop stops before kFirstBackendStep, since the exception comes before that step's slot
  // could note itself. The rank step belongs to this range, but it only started its timer, so its
  // number is missing from ran.
  for (int step = 0; step < AccountServiceStart::kFirstBackendStep; ++step) {
    if (step != Step::rankReconcileTimer) expected.append(step);
  }
  EXPECT_EQ(ran, expected);
  EXPECT_TRUE(start.rankReconcilePending()) << "step 11 started its timer";
}

TEST(NotificationStepsAfterSync, TheyRunInOrderAndAFailureLetsTheNextRun) {
  SessionController session;
  QStringList order;
  SessionController::AccountStart steps;
  steps.reconcileNotificationLevels = [&order]() -> QCoro::Task<void> {
    order.append(QStringLiteral("levels"));
    throw std::runtime_error("kein Backend");
    // The co_return that is never reached makes this lambda a coroutine. Without it the exception
    // would leave the call itself, before there is a task that could carry the failure to whoever
    // awaits it.
    co_return;
  };
  steps.checkExpiredMutes = [&order]() -> QCoro::Task<void> {
    order.append(QStringLiteral("mutes"));
    co_return;
  };
  steps.startSpaceStille = [&order] { order.append(QStringLiteral("space level")); };
  session.setAccountStart(steps);
  diz::backend::RoomMirror rooms;
  session.watchSyncState(rooms);
  // Started detached because it suspends until the first synced state. Awaiting it with runTask
  // here would block the test before it could emit the signal the steps wait for.
  diz::backend::startDetached(session.reconcileNotificationsAfterSync());
  EXPECT_TRUE(order.isEmpty()) << "waits for the first sync";
  emit rooms.syncStateChanged(diz::backend::DizSyncState::synced);
  ASSERT_TRUE(QTest::qWaitFor([&order] { return order.size() == 3; }));
  EXPECT_EQ(order, (QStringList{QStringLiteral("levels"), QStringLiteral("mutes"), QStringLiteral("space level")}))
      << "the repair's empty slot is skipped";
  order.clear();
  runTask(session.reconcileNotificationsAfterSync());
  EXPECT_EQ(order.size(), 3) << "after the first sync they start at once";
}

}  // namespace
