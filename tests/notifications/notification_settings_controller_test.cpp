// The notification settings screen's controller over parts the test holds: what it shows on
// creation, which controls react while the master switch is off or a change runs, the snack bar
// of an incomplete change, the switches that show their new value before the write ends, and the
// reception card with its buttons.

#include "notifications/notification_settings_controller.h"
#include "backend/base/one_shot.h"
#include "run_task.h"
#include "ui/snack_bar.h"

#include <QCoroSignal>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace diz::notifications;

namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

// Parts whose writes wait for `gate` and record what they were asked.
struct FakeParts {
  NotificationSettings settings;
  SpaceNotifyLevel space = SpaceNotifyLevel::leise;
  // The order of the calls matters: the tests compare the whole list, so a surplus or a swapped
  // step fails as well as a missing one.
  QStringList calls;
  // What the two level writes report. False stands for a change that was stored but did not fully
  // go through.
  bool levelsComplete = true;
  int spaceFailures = 0;
  // Closed at first, so a change stays in progress until a test completes it. Once complete it
  // stays so, and later writes pass straight through.
  std::shared_ptr<diz::backend::OneShot> gate = std::make_shared<diz::backend::OneShot>();
  DizPushZustand reception = DizPushZustand::laeuft;
  // Reception answers at once unless a test holds it.
  std::shared_ptr<diz::backend::OneShot> receptionGate = [] {
    auto open = std::make_shared<diz::backend::OneShot>();
    open->complete();
    return open;
  }();

  // Holds its own reference to the gate, so a gate replaced meanwhile stays alive while a write
  // waits on it. The check of isDone() comes first because a signal already sent would not come
  // again and the wait would never end.
  QCoro::Task<void> waitGate() {
    const std::shared_ptr<diz::backend::OneShot> held = gate;
    if (!held->isDone()) co_await qCoro(held.get(), &diz::backend::OneShot::done);
  }

  // The lambdas point back into this object, so it must outlive the controller and keep its
  // address.
  NotificationSettingsController::Parts parts() {
    NotificationSettingsController::Parts p;
    p.load = [this] { return settings; };
    p.spaceLevel = [this] { return space; };
    // The call is noted before the gate and the setting changed after it. A test can therefore see
    // that a write was asked for while load() still gives the old level.
    p.setDirectLevel = [this](NotificationLevel level) -> QCoro::Task<bool> {
      calls << s("direct ") + levelName(level);
      co_await waitGate();
      settings.directLevel = level;
      co_return levelsComplete;
    };
    p.setGroupLevel = [this](NotificationLevel level) -> QCoro::Task<bool> {
      calls << s("group ") + levelName(level);
      co_await waitGate();
      settings.groupLevel = level;
      co_return levelsComplete;
    };
    p.setMasterEnabled = [this](bool on) -> QCoro::Task<void> {
      calls << (on ? s("master an") : s("master aus"));
      co_await waitGate();
      settings.masterEnabled = on;
    };
    p.setPreviewMode = [this](NotificationPreviewMode mode) -> QCoro::Task<void> {
      calls << s("preview ") + previewModeName(mode);
      co_await waitGate();
      settings.previewMode = mode;
    };
    // Returns a number of failures instead of a flag: 0 is a complete change, and the tests use 2
    // for an incomplete one.
    p.setSpaceLevel = [this](SpaceNotifyLevel level) -> QCoro::Task<int> {
      calls << s("space ") + spaceLevelName(level);
      co_await waitGate();
      space = level;
      co_return spaceFailures;
    };
    // A fixed answer that setFeedEnabled does not change. The fixture's open() waits for this
    // false to reach the screen.
    p.feedEnabled = []() -> QCoro::Task<bool> { co_return false; };
    // Keeps no value, so a switch shown as on afterwards takes it from the controller and not from
    // a new reading.
    p.setFeedEnabled = [this](bool on) -> QCoro::Task<void> {
      calls << (on ? s("feed an") : s("feed aus"));
      co_await waitGate();
    };
    p.remindersEnabled = []() -> QCoro::Task<bool> { co_return true; };
    p.setRemindersEnabled = [this](bool on) -> QCoro::Task<void> {
      calls << (on ? s("erinnerungen an") : s("erinnerungen aus"));
      co_await waitGate();
    };
    p.enableNotifications = [this]() -> QCoro::Task<void> {
      calls << s("erlauben");
      co_return;
    };
    // Has its own gate, apart from the one for writes, so a test can hold back the reception
    // answer while the switches arrive normally.
    p.receptionState = [this]() -> QCoro::Task<DizPushZustand> {
      calls << s("empfang?");
      const std::shared_ptr<diz::backend::OneShot> held = receptionGate;
      if (!held->isDone()) co_await qCoro(held.get(), &diz::backend::OneShot::done);
      co_return reception;
    };
    p.openSystemNotificationSettings = [this]() -> QCoro::Task<void> {
      calls << s("systemeinstellungen");
      co_return;
    };
    p.restartReception = [this]() -> QCoro::Task<void> {
      calls << s("neustart");
      // The restart repairs the state, so the next question gets a good answer and the card can
      // go.
      reception = DizPushZustand::laeuft;
      co_return;
    };
    p.openBatterySettings = [this]() -> QCoro::Task<void> {
      calls << s("akku");
      co_return;
    };
    return p;
  }
};

class NotificationSettingsControllerTest : public ::testing::Test {
 protected:
  // The switches are read asynchronously, so the screen counts as open only when the feed's false
  // has arrived. The question about reception asked on creation is then taken out, which leaves
  // the call list to what the test itself sets off.
  void open() {
    screen = std::make_unique<NotificationSettingsController>(fake.parts(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !screen->feedEnabled(); }, 5000)) << "the switches arrive";
    fake.calls.removeAll(s("empfang?"));
  }
  void release() { fake.gate->complete(); }
  // Needs a released gate: while a write is held, busy() stays true and the wait runs into its
  // limit of 5 seconds.
  void waitIdle() {
    ASSERT_TRUE(QTest::qWaitFor([this] { return !screen->busy(); }, 5000));
  }

  // Declared before the screen and so destroyed after it, since the screen's parts point into it.
  FakeParts fake;
  std::unique_ptr<NotificationSettingsController> screen;
};

TEST_F(NotificationSettingsControllerTest, ShowsWhatTheCachesHoldOnCreation) {
  fake.settings = {true, NotificationLevel::mentionsOnly, NotificationLevel::none, NotificationPreviewMode::senderOnly};
  fake.space = SpaceNotifyLevel::laut;
  open();
  EXPECT_TRUE(screen->masterEnabled());
  // The controller shows choices as positions: mentionsOnly is 1 and none is 2 for both kinds of
  // room, senderOnly is 1 of the preview modes, laut is 1 of the two space levels.
  EXPECT_EQ(screen->directLevel(), 1);
  EXPECT_EQ(screen->groupLevel(), 2);
  EXPECT_EQ(screen->previewMode(), 1);
  EXPECT_EQ(screen->spaceLevel(), 1);
  EXPECT_FALSE(screen->feedEnabled());
  EXPECT_TRUE(screen->remindersEnabled());
  EXPECT_TRUE(screen->levelsEnabled());
  EXPECT_EQ(screen->levelChoices().size(), 3);
  EXPECT_EQ(screen->spaceChoices().size(), 2);
  EXPECT_EQ(screen->previewChoices().size(), 3);
}

TEST_F(NotificationSettingsControllerTest, WithTheMasterSwitchOffOnlyTheMasterRemindersAndPreviewReact) {
  fake.settings.masterEnabled = false;
  // Released ahead of time, so the accepted changes further down end by themselves and waitIdle()
  // can be used after each.
  release();
  open();
  EXPECT_FALSE(screen->levelsEnabled());
  screen->chooseDirectLevel(2);
  screen->chooseGroupLevel(1);
  screen->chooseSpaceLevel(1);
  screen->setFeed(true);
  // The refused controls must not reach the parts at all, and the feed must not even show the new
  // value for a moment.
  EXPECT_TRUE(fake.calls.isEmpty());
  EXPECT_FALSE(screen->feedEnabled());

  screen->setReminders(false);
  waitIdle();
  screen->choosePreviewMode(2);
  waitIdle();
  EXPECT_EQ(screen->previewMode(), 2) << "read again after the change";
  // Turning the master on makes two calls, the switch itself and then the step that enables
  // notifications, which is why the list below has four entries for three changes.
  screen->setMaster(true);
  waitIdle();
  EXPECT_EQ(fake.calls, (QStringList{s("erinnerungen aus"), s("preview none"), s("master an"), s("erlauben")}));
  EXPECT_TRUE(screen->levelsEnabled());
}

TEST_F(NotificationSettingsControllerTest, WhileAChangeRunsTheOtherControlsWait) {
  open();
  // The snack bar host is one shared instance, so the spy is there to count only what changes from
  // here on.
  QSignalSpy snacks(&diz::ui::SnackBarHost::instance(), &diz::ui::SnackBarHost::changed);
  // The gate is still closed, so this change stays in progress through the whole loop below.
  screen->chooseGroupLevel(2);
  EXPECT_TRUE(screen->busy());
  EXPECT_FALSE(screen->levelsEnabled());
  struct Attempt {
    const char* name;
    std::function<void(NotificationSettingsController&)> act;
  };
  // Goes through the six controls other than the running one. The feed, reminder and space values
  // differ from those shown, so they are refused because of the running change and not as a
  // repeated choice.
  for (const Attempt& attempt : std::vector<Attempt>{
           {"direct", [](NotificationSettingsController& c) { c.chooseDirectLevel(1); }},
           {"space", [](NotificationSettingsController& c) { c.chooseSpaceLevel(1); }},
           {"master", [](NotificationSettingsController& c) { c.setMaster(false); }},
           {"feed", [](NotificationSettingsController& c) { c.setFeed(true); }},
           {"reminders", [](NotificationSettingsController& c) { c.setReminders(false); }},
           {"preview", [](NotificationSettingsController& c) { c.choosePreviewMode(1); }},
       }) {
    attempt.act(*screen);
    // Compared after each attempt, so a failure names the control that got through.
    EXPECT_EQ(fake.calls, QStringList{s("group none")}) << attempt.name;
  }
  release();
  waitIdle();
  EXPECT_EQ(snacks.count(), 0) << "a complete change shows nothing";
  EXPECT_EQ(screen->groupLevel(), 2);
  // No enable step for "none".
  EXPECT_EQ(fake.calls, QStringList{s("group none")});
}

TEST_F(NotificationSettingsControllerTest, AnIncompleteChangeShowsTheSnackBar) {
  struct Case {
    const char* name;
    std::function<void(NotificationSettingsController&)> act;
    bool levelsComplete;
    int spaceFailures;
    bool snack;
  };
  // A level write is incomplete when it returns false, a space write when it counts failures; both
  // have to end in the same snack bar.
  for (const Case& c : std::vector<Case>{
           {"level complete", [](NotificationSettingsController& n) { n.chooseDirectLevel(1); }, true, 0, false},
           {"level incomplete", [](NotificationSettingsController& n) { n.chooseDirectLevel(2); }, false, 0, true},
           {"space complete", [](NotificationSettingsController& n) { n.chooseSpaceLevel(1); }, true, 0, false},
           {"space with failures", [](NotificationSettingsController& n) { n.chooseSpaceLevel(1); }, true, 2, true},
       }) {
    // Assigned in place, so each case gets a closed gate and an empty call list while the address
    // the parts point to stays the same.
    fake = FakeParts{};
    fake.levelsComplete = c.levelsComplete;
    fake.spaceFailures = c.spaceFailures;
    // Must follow the assignment above, which brings a new gate; completing the old one would
    // leave this case waiting.
    release();
    open();
    // Made anew for each case after the screen has opened, so a snack bar from the case before is
    // not counted.
    QSignalSpy snacks(&diz::ui::SnackBarHost::instance(), &diz::ui::SnackBarHost::changed);
    c.act(*screen);
    waitIdle();
    EXPECT_EQ(snacks.count() > 0, c.snack) << c.name;
    if (c.snack) {
      EXPECT_EQ(diz::ui::SnackBarHost::instance().text(), NotificationSettingsController::incompleteText());
    }
  }
}

TEST_F(NotificationSettingsControllerTest, TheSpaceChoiceShownAlreadyDoesNothingAndANewOneShowsAtOnce) {
  open();
  // The fake starts with leise, which is position 0, so this picks the value already shown.
  screen->chooseSpaceLevel(0);
  EXPECT_TRUE(fake.calls.isEmpty());
  screen->chooseSpaceLevel(1);
  // The gate is closed, so the parts still hold leise and the 1 can come only from the choice
  // itself.
  EXPECT_EQ(screen->spaceLevel(), 1) << "shown before the write ends";
  EXPECT_TRUE(screen->busy());
  release();
  waitIdle();
  // The louder level is followed by the step that enables notifications.
  EXPECT_EQ(fake.calls, (QStringList{s("space laut"), s("erlauben")}));
}

TEST_F(NotificationSettingsControllerTest, TheFeedAndReminderSwitchesShowTheirNewValueAtOnce) {
  open();
  screen->setFeed(true);
  EXPECT_TRUE(screen->feedEnabled());
  // The new value is shown while the write is held, so showing it and being busy go together.
  EXPECT_TRUE(screen->busy());
  release();
  waitIdle();
  screen->setReminders(false);
  // Read before waitIdle(), since the point is the value at once and not the one after the write.
  EXPECT_FALSE(screen->remindersEnabled());
  waitIdle();
  // Neither switch brings the enabling step that follows the master switch or a louder space
  // level.
  EXPECT_EQ(fake.calls, (QStringList{s("feed an"), s("erinnerungen aus")}));
}

TEST_F(NotificationSettingsControllerTest, AScreenClosedDuringAChangeIsLeftAlone) {
  open();
  screen->chooseDirectLevel(1);
  // The write is still held at the gate here. The gate belongs to the fake and so remains after
  // the screen is gone.
  screen.reset();
  // The write ends after the screen went: nothing of it is touched.
  release();
  // Just the call noted before the gate; no later step such as enabling notifications was added.
  EXPECT_EQ(fake.calls, QStringList{s("direct mentionsOnly")});
}

TEST_F(NotificationSettingsControllerTest, TheReceptionCardWaitsForTheStateAndItsButtonsReachTheParts) {
  fake.reception = DizPushZustand::dienstBeendet;
  // Replaced before open(), because the screen asks for the state as soon as it is created.
  fake.receptionGate = std::make_shared<diz::backend::OneShot>();
  const std::shared_ptr<diz::backend::OneShot> answer = fake.receptionGate;
  // Opening still succeeds, as it waits for the feed switch and not for the reception answer.
  open();
  ReceptionCardState* card = screen->reception();
  ASSERT_NE(card, nullptr);
  EXPECT_FALSE(card->shown()) << "nothing while the answer is pending";
  answer->complete();
  ASSERT_TRUE(QTest::qWaitFor([card] { return card->shown(); }, 5000));
  // An ended service offers two ways out, with the restart first.
  EXPECT_EQ(card->card().buttons, (QStringList{kRestartReceptionButton, kBatterySettingsButton}));

  // Opening the battery settings changes no state by itself, so the state is not asked again and
  // the card stays.
  diz::testing::runTask(card->pressButton(kBatterySettingsButton));
  EXPECT_EQ(fake.calls, QStringList{s("akku")});
  EXPECT_TRUE(card->shown());
  fake.calls.clear();
  // The restart helped: the state asked again, the card gone.
  diz::testing::runTask(card->pressButton(kRestartReceptionButton));
  EXPECT_EQ(fake.calls, (QStringList{s("neustart"), s("empfang?")}));
  EXPECT_FALSE(card->shown());

  fake.calls.clear();
  // Changed behind the card's back, so the refresh has to ask again before the button for the
  // settings is on offer.
  fake.reception = DizPushZustand::erlaubnisFehlt;
  diz::testing::runTask(card->refresh());
  diz::testing::runTask(card->pressButton(kEnableInSettingsButton));
  // One question from the refresh and one call from the button; leaving for the system settings
  // does not ask again.
  EXPECT_EQ(fake.calls, (QStringList{s("empfang?"), s("systemeinstellungen")}));
}

TEST_F(NotificationSettingsControllerTest, WithoutAReceptionSourceTheCardStaysHidden) {
  NotificationSettingsController::Parts parts = fake.parts();
  // With no function to ask, the refresh has to end without calling it and leave the card hidden.
  parts.receptionState = nullptr;
  NotificationSettingsController bare(std::move(parts), nullptr);
  diz::testing::runTask(bare.reception()->refresh());
  EXPECT_FALSE(bare.reception()->shown());
}

}  // namespace
