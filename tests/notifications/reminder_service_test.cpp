// The reminders' switch, sources and planner: runs one after another, requests during a run fold
// into one more run, the 3 s re-plan and the sign-out.

#include "notifications/reminder_service.h"
#include "backend/base/one_shot.h"
#include "backend/storage/preferences_store.h"
#include "manual_time.h"
#include "run_task.h"

#include <QCoroSignal>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <stdexcept>

namespace diz::notifications {
namespace {

using testing::runTask;

// A planning step that waits until the test opens it.
struct Gate {
  QCoro::Task<void> pass() {
    // Counted before the gate is checked, so a run that is being held is already included in
    // `entered`.
    ++entered;
    if (!closed) co_return;
    // The local copy keeps the OneShot alive while the coroutine is suspended on its signal, even
    // if the gate goes first.
    const std::shared_ptr<backend::OneShot> held = shot;
    // A signal sent before the wait begins is not seen by it, so a finished shot must be passed
    // without waiting.
    if (!held->isDone()) co_await qCoro(held.get(), &backend::OneShot::done);
  }
  // After this, passes return at the first check. The shot is not replaced, so setting `closed`
  // again later would not hold a run any more.
  void open() {
    closed = false;
    shot->complete();
  }
  bool closed = true;
  int entered = 0;
  std::shared_ptr<backend::OneShot> shot = std::make_shared<backend::OneShot>();
};

class ReminderServiceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
  }
  // An empty step leaves the planner without a test hook. Services made in one test share the
  // preferences and the clock, so a later one reads the switch an earlier one stored.
  std::unique_ptr<ReminderService> made(ReminderPlanner::PlanStep step = {}) {
    return std::make_unique<ReminderService>(ReminderService::Parts{preferences, clock.asClock(), std::move(step)});
  }

  QTemporaryDir dir;
  std::shared_ptr<backend::PreferencesStore> preferences;
  backend::testing::ManualClock clock;
};

TEST_F(ReminderServiceTest, RequestsDuringARunMakeExactlyOneMoreRun) {
  Gate gate;
  // Opened through the field and not through open(), so the start's run passes while the shot
  // stays unused for the run that is held later.
  gate.closed = false;
  const std::unique_ptr<ReminderService> service = made([&gate] { return gate.pass(); });
  runTask(service->start());
  ASSERT_EQ(service->planner()->runs(), 1);
  gate.closed = true;
  // The task starts at the call and runs up to the closed gate, which is why the planner is
  // already running before anything awaits it.
  QCoro::Task<void> running = service->replan();
  ASSERT_TRUE(service->planner()->isRunning());
  // Each folded request has to return at once: runTask would otherwise wait for a gate that is
  // opened only further down. The three requests together leave one mark for a further run.
  for (int i = 0; i < 3; ++i) runTask(service->replan());
  EXPECT_EQ(gate.entered, 2) << "the folded requests wait for the run";
  gate.open();
  // Awaiting the held run also covers the run that follows it, so runs() is 3 (1 + 1 + 1) as soon
  // as this returns.
  runTask(std::move(running));
  EXPECT_EQ(service->planner()->runs(), 3) << "the start's run, the one under way and one more";
  EXPECT_FALSE(service->planner()->isRunning());
}

TEST_F(ReminderServiceTest, TheStartRegistersTheSourcesAndReadsTheSwitch) {
  // Pairs of stored value and expected switch; with nothing stored the reminders are on.
  const std::array<std::pair<std::optional<bool>, bool>, 3> cases{{{std::nullopt, true}, {true, true}, {false, false}}};
  for (const auto& [stored, enabled] : cases) {
    if (stored) {
      preferences->setBool(ReminderService::kEnabledKey, *stored);
    } else {
      // The preferences outlive the loop's service, so the key is removed explicitly to get the
      // case with nothing stored.
      preferences->remove(ReminderService::kEnabledKey);
    }
    const std::unique_ptr<ReminderService> service = made();
    EXPECT_EQ(service->planner(), nullptr) << "no planner before the start";
    runTask(service->start());
    ASSERT_NE(service->planner(), nullptr);
    EXPECT_EQ(service->planner()->enabled(), enabled);
    EXPECT_EQ(service->remindersEnabled(), enabled);
    // Holds for the switched-off case as well: start() makes one counted run and registers both
    // sources whatever the switch says.
    EXPECT_EQ(service->planner()->runs(), 1);
    EXPECT_TRUE(service->registry().contains(ReminderService::kTravelSource));
    EXPECT_EQ(service->registry().ids().size(), 2);
  }
}

TEST_F(ReminderServiceTest, TheSwitchIsStoredAndPlansOnlyWhenItChanges) {
  const std::unique_ptr<ReminderService> service = made();
  runTask(service->start());
  runTask(service->setEnabled(true));
  EXPECT_EQ(preferences->getBool(ReminderService::kEnabledKey), true) << "written all the same";
  EXPECT_EQ(service->planner()->runs(), 1) << "already on: no run";
  runTask(service->setEnabled(false));
  EXPECT_EQ(preferences->getBool(ReminderService::kEnabledKey), false);
  // Switching off is a change too and makes a run, so the count goes from 1 to 2.
  EXPECT_EQ(service->planner()->runs(), 2);
  EXPECT_FALSE(service->planner()->enabled());
}

TEST_F(ReminderServiceTest, TheSwitchBeforeTheStartMakesThePlanner) {
  const std::unique_ptr<ReminderService> service = made();
  // setEnabled() makes the planner itself when start() has not run. The sources follow only with
  // the first switch to on.
  runTask(service->setEnabled(false));
  ASSERT_NE(service->planner(), nullptr);
  EXPECT_FALSE(service->sourcesRegistered()) << "switched off: no sources";
  runTask(service->setEnabled(true));
  EXPECT_TRUE(service->sourcesRegistered());
}

TEST_F(ReminderServiceTest, AFailedPlanIsSwallowed) {
  bool fail = false;
  const std::unique_ptr<ReminderService> service = made([&fail]() -> QCoro::Task<void> {
    if (fail) throw std::runtime_error("kein Kalender");
    co_return;
  });
  runTask(service->start());
  fail = true;
  runTask(service->replan());
  EXPECT_FALSE(service->planner()->isRunning());
  fail = false;
  runTask(service->replan());
  // The failed run is counted: 1 from the start, 2 from the failure, 3 from the run after it. The
  // last one also shows that a failure does not leave the planner stuck as running.
  EXPECT_EQ(service->planner()->runs(), 3);
}

TEST_F(ReminderServiceTest, ChangesReplanThreeSecondsAfterTheLastOne) {
  const std::unique_ptr<ReminderService> service = made();
  runTask(service->start());
  service->scheduleReplan();
  clock.runFor(std::chrono::milliseconds(2000));
  service->scheduleReplan();
  // By now 4999 ms have passed since the first change, whose timer would have fired at 3000 ms.
  // The second change at 2000 ms moved the run to 5000 ms, which the next single millisecond
  // reaches.
  clock.runFor(std::chrono::milliseconds(2999));
  EXPECT_EQ(service->planner()->runs(), 1) << "the first timer was cancelled by the second change";
  EXPECT_TRUE(service->replanPending());
  clock.runFor(std::chrono::milliseconds(1));
  EXPECT_EQ(service->planner()->runs(), 2);
  EXPECT_FALSE(service->replanPending());
}

TEST_F(ReminderServiceTest, TheSignOutDropsTheTravelSourceTheTimerAndThePlanner) {
  const std::unique_ptr<ReminderService> service = made();
  runTask(service->start());
  service->scheduleReplan();
  service->reset();
  EXPECT_FALSE(service->registry().contains(ReminderService::kTravelSource));
  EXPECT_FALSE(service->sourcesRegistered());
  EXPECT_EQ(service->planner(), nullptr);
  clock.runFor(ReminderService::kReplanDelay);
  EXPECT_EQ(service->planner(), nullptr) << "the cancelled re-plan makes nothing";
  // A re-plan without a planner has to end quietly. The count of 1 after the following start shows
  // that it was not carried over as a run.
  runTask(service->replan());
  runTask(service->start());
  EXPECT_EQ(service->planner()->runs(), 1) << "the next start has a new planner";
}

}  // namespace
}  // namespace diz::notifications
