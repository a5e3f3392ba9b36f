// Screen protection over the host's channel (own switch or the space's demand, one call per
// change, a host without the channel), the desktop's own guard behind it, and the secret copy
// that clears the clipboard itself where the host cannot.

#include "shared/screen_protection.h"
#include "backend/base/lifetime_token.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/storage/preferences_store.h"
#include "coroutine_gate.h"
#include "failure_text.h"
#include "manual_time.h"
#include "run_task.h"
#include "shared/screen_guard.h"
#include "shared/secure_copy.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "test_text.h"

using namespace diz::shared;
using diz::backend::testing::ManualClock;
using diz::testing::runTask;

namespace {

// A host that records each call; it answers at once, or when the test opens its gate.
class RecordingChannel : public PlatformChannel {
 public:
  // The first value is a normal reply. The other three throw different types, because the callers
  // under test treat a missing handler, a failed call and a foreign error differently.
  enum class Answer { Done, Missing, Failing, Broken };
  QStringList methods;
  QList<QVariantMap> arguments;
  Answer answer = Answer::Done;
  bool held = false;
  diz::testing::CoroutineGate gate;

  QCoro::Task<QVariant> invoke(QString method, QVariantMap args) override {
    // Call and arguments are noted before the gate, so a test can inspect a call that is still
    // under way.
    methods.append(method);
    arguments.append(args);
    // Read when the call arrives. The answer is chosen after the wait, so it follows the value set
    // at the time the gate opens.
    if (held) co_await gate.wait();
    switch (answer) {
      case Answer::Done: co_return QVariant();
      case Answer::Missing: throw MissingPlatformHandler(s("kein Handler"));
      case Answer::Failing: throw PlatformCallError(s("Plattformfehler"));
      case Answer::Broken: throw std::runtime_error("kaputt");
    }
    // Each case above leaves the coroutine; this keeps it from running off its end without a
    // value.
    co_return QVariant();
  }
};

class Protection : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingChannel> channel = std::make_shared<RecordingChannel>();
  ScreenProtection protection{channel};
};

// The wanted state is "own switch or demand", and a call goes out when that result changes, not
// when one of its inputs does.
TEST_F(Protection, TheSpacesDemandOrTheOwnSwitchDecide) {
  protection.setRequired(true);
  EXPECT_EQ(channel->methods, QStringList{s("enable")}) << "own switch off, the space demands it";
  EXPECT_TRUE(protection.applied());
  protection.setRequired(false);
  EXPECT_EQ(channel->methods, (QStringList{s("enable"), s("disable")})) << "leaving that space";
  EXPECT_FALSE(protection.applied());

  // With the own switch on, the three demand changes below leave the result at true, so this line
  // adds the single third call.
  protection.setOwnSetting(true);
  protection.setRequired(false);
  protection.setRequired(true);
  protection.setRequired(false);
  EXPECT_EQ(channel->methods, (QStringList{s("enable"), s("disable"), s("enable")}))
      << "own switch on: space changes leave it on";
  EXPECT_TRUE(protection.applied());
  for (const QVariantMap& args : channel->arguments) EXPECT_TRUE(args.isEmpty());
}

TEST_F(Protection, TheSameSettingTwiceSendsOneCall) {
  protection.setOwnSetting(true);
  protection.setOwnSetting(true);
  EXPECT_EQ(channel->methods, QStringList{s("enable")});
  // Also while the first call is still under way.
  protection.setOwnSetting(false);
  // Held from here on, so the first two calls, enable and disable, were answered at once and the
  // third one waits.
  channel->held = true;
  protection.setOwnSetting(true);
  protection.setOwnSetting(true);
  EXPECT_EQ(channel->methods.size(), 3);
  // After the answer the wanted state equals the one just sent, so no fourth call follows.
  channel->gate.open();
  EXPECT_EQ(channel->methods, (QStringList{s("enable"), s("disable"), s("enable")}));
  EXPECT_TRUE(protection.applied());
}

TEST_F(Protection, AChangeDuringACallIsAppliedWhenItIsDone) {
  channel->held = true;
  protection.setOwnSetting(true);
  // Calls do not overlap: the new wish is kept and compared once the running call has been
  // answered.
  protection.setOwnSetting(false);
  EXPECT_EQ(channel->methods, QStringList{s("enable")});
  channel->gate.open();
  // The channel still holds, so the follow-up call waits at the same gate and needs an opening of
  // its own.
  ASSERT_TRUE(channel->gate.isWaiting()) << "then the host is told the newer state";
  EXPECT_EQ(channel->methods, (QStringList{s("enable"), s("disable")}));
  channel->gate.open();
  EXPECT_FALSE(protection.applied());
}

TEST_F(Protection, AProtectionThatGoesDuringACallLeavesTheHostToFinish) {
  // A second protection on the same channel, held by pointer so that it can go while its call
  // waits.
  auto early = std::make_unique<ScreenProtection>(channel);
  channel->held = true;
  early->setOwnSetting(true);
  ASSERT_TRUE(channel->gate.isWaiting());
  early.reset();
  channel->gate.open();
  EXPECT_EQ(channel->methods, QStringList{s("enable")}) << "no call after it went";
}

TEST_F(Protection, AHostWithoutTheChannelIsAskedAgainOnEachChangeAndNothingThrows) {
  for (const auto answer :
       {RecordingChannel::Answer::Missing, RecordingChannel::Answer::Failing, RecordingChannel::Answer::Broken}) {
    channel->answer = answer;
    // Both inputs are switched off to start the pass from "unprotected". The calls this causes are
    // cleared from the list before the counted part begins.
    protection.setOwnSetting(false);
    protection.setRequired(false);
    channel->methods.clear();
    protection.setOwnSetting(true);
    protection.setRequired(true);
    // A third try without a change of input. Since no try succeeded, the state still counts as not
    // applied and the host is asked again: three enable calls in all.
    runTask(protection.apply());
    EXPECT_EQ(channel->methods, (QStringList{s("enable"), s("enable"), s("enable")}));
    EXPECT_FALSE(protection.applied());
  }
  // Once the host answers, a plain apply is enough to catch up; the wanted state survived the
  // failures.
  channel->answer = RecordingChannel::Answer::Done;
  runTask(protection.apply());
  EXPECT_TRUE(protection.applied());
}

TEST_F(Protection, TheDesktopGuardFollowsTheChannel) {
  ScreenGuard guard(nullptr);
  ScreenProtection onGuard(guard.channel());
  // Two signals are expected at the end, one for switching on and one for switching off.
  QSignalSpy spy(&guard, &ScreenGuard::activeChanged);
  onGuard.setRequired(true);
  EXPECT_TRUE(guard.active());
  EXPECT_TRUE(onGuard.applied());
  onGuard.setRequired(false);
  EXPECT_FALSE(guard.active());
  EXPECT_EQ(spy.count(), 2);
  // The clipboard method has no handler on this host.
  bool missing = false;
  // Catches the one type meant for a missing handler; another exception would escape and fail the
  // test.
  try {
    runTask(guard.channel()->invoke(s("geheimKopieren"), {}));
  } catch (const MissingPlatformHandler&) {
    missing = true;
  }
  EXPECT_TRUE(missing);
}

class StoredSwitch : public Protection {
 protected:
  // Declared before the store, whose file lies in this directory: it exists first and is removed
  // last.
  QTemporaryDir dir;
  std::shared_ptr<diz::backend::PreferencesStore> prefs =
      std::make_shared<diz::backend::PreferencesStore>(dir.filePath(QStringLiteral("preferences.json")));
  void TearDown() override {
    // The installed backend outlives a test, so it is taken down here. The check covers a test
    // that stopped before installing one.
    if (diz::backend::DizBackend::isInstalled()) diz::backend::DizBackend::uninstall();
  }
};

TEST_F(StoredSwitch, TheSignedInUsersSwitchIsApplied) {
  // The key carries the user id, so the value is found only when that user is signed in.
  prefs->setBool(s("blockScreenshots_@me:hs"), true);
  runTask(applyStoredScreenProtection(prefs, protection));
  EXPECT_FALSE(protection.ownSetting()) << "no backend: nothing";
  diz::backend::AccountGraph& graph = diz::backend::composeBackend(s("https://hs.example"));
  runTask(applyStoredScreenProtection(prefs, protection));
  EXPECT_FALSE(protection.ownSetting()) << "no user id: nothing";
  graph.mirrorService().setSession(s("@me:hs"), s("DEV"), s("tok"));
  runTask(applyStoredScreenProtection(prefs, protection));
  EXPECT_TRUE(protection.ownSetting());
  EXPECT_EQ(channel->methods, QStringList{s("enable")});
  // Text under a key that is read as a switch. The stored value is unreadable, and the setting
  // from the previous call stays on.
  prefs->setString(s("blockScreenshots_@me:hs"), s("kaputt"));
  runTask(applyStoredScreenProtection(prefs, protection));
  EXPECT_TRUE(protection.ownSetting()) << "a switch that cannot be read changes nothing";
}

class Copy : public ::testing::Test {
 protected:
  std::shared_ptr<RecordingChannel> channel = std::make_shared<RecordingChannel>();
  ManualClock clock;
  // The clipboard belongs to the application and is shared by the tests, so each one starts from a
  // known text.
  QClipboard* clipboard = QGuiApplication::clipboard();
  // Built last, since it takes the channel, the clock and the clipboard declared above it.
  SecureCopy copy{channel, clock.asClock(), clipboard};

  void SetUp() override { clipboard->setText(s("vorher")); }
};

TEST_F(Copy, AHostThatCopiesItselfIsLeftToIt) {
  runTask(copy.copySecret(s("WIEDERHERSTELLUNG")));
  EXPECT_EQ(channel->methods, QStringList{s("geheimKopieren")});
  const QVariantMap args = channel->arguments.value(0);
  EXPECT_EQ(args.value(s("text")), QVariant(s("WIEDERHERSTELLUNG")));
  EXPECT_EQ(args.value(s("sekunden")).typeId(), QMetaType::Double);
  EXPECT_EQ(args.value(s("sekunden")).toDouble(), 60.0);
  EXPECT_EQ(clipboard->text(), s("vorher")) << "the app does not copy";
  EXPECT_EQ(clock.pendingCount(), 0) << "nor clear";
}

TEST_F(Copy, WithoutAHostTheAppCopiesAndClearsAfterAMinute) {
  for (const auto answer : {RecordingChannel::Answer::Missing, RecordingChannel::Answer::Failing}) {
    channel->answer = answer;
    // Created inside the loop, so the count of one holds for each pass.
    QSignalSpy ran(&copy, &SecureCopy::clearRan);
    runTask(copy.copySecret(s("GEHEIM-1")));
    EXPECT_EQ(clipboard->text(), s("GEHEIM-1"));
    clock.runFor(std::chrono::seconds(59));
    EXPECT_EQ(clipboard->text(), s("GEHEIM-1")) << "59 s";
    clock.runFor(std::chrono::seconds(1));
    EXPECT_EQ(clipboard->text(), QString()) << "60 s";
    ASSERT_EQ(ran.count(), 1);
    // The signal's argument tells whether the clipboard was really emptied; here it still held the
    // secret.
    EXPECT_TRUE(ran.at(0).at(0).toBool());
  }
}

TEST_F(Copy, TheAppsClearLeavesWhatTheUserCopiedSince) {
  channel->answer = RecordingChannel::Answer::Missing;
  QSignalSpy ran(&copy, &SecureCopy::clearRan);
  runTask(copy.copySecret(s("GEHEIM")));
  // The clear compares before it empties: the text is no longer the secret, so it runs, reports
  // false and leaves the clipboard alone.
  clipboard->setText(s("eigener Text"));
  clock.runFor(std::chrono::seconds(60));
  EXPECT_EQ(clipboard->text(), s("eigener Text"));
  ASSERT_EQ(ran.count(), 1);
  EXPECT_FALSE(ran.at(0).at(0).toBool());
}

TEST_F(Copy, ASecondCopyWithinTheMinuteCancelsTheFirstClear) {
  channel->answer = RecordingChannel::Answer::Missing;
  QSignalSpy ran(&copy, &SecureCopy::clearRan);
  runTask(copy.copySecret(s("ERSTES")));
  // The first clear is due at 60 s. The second copy at 30 s moves the deadline to 90 s, so the
  // text is still there at 60 s and gone at 90 s.
  clock.runFor(std::chrono::seconds(30));
  runTask(copy.copySecret(s("ZWEITES")));
  clock.runFor(std::chrono::seconds(30));
  EXPECT_EQ(clipboard->text(), s("ZWEITES")) << "the first clear was cancelled";
  // The text alone would prove little, as an uncancelled clear would leave a different text in
  // place. The missing signal shows that it never ran.
  EXPECT_EQ(ran.count(), 0);
  clock.runFor(std::chrono::seconds(30));
  EXPECT_EQ(clipboard->text(), QString());
  EXPECT_EQ(ran.count(), 1);
}

TEST_F(Copy, ACopyWhoseServiceWentDuringTheHostsAnswerTouchesNothing) {
  auto early = std::make_unique<SecureCopy>(channel, clock.asClock(), clipboard);
  channel->answer = RecordingChannel::Answer::Missing;
  channel->held = true;
  // The task runs up to the gate without being awaited, and is kept so that its outcome can be
  // read later.
  QCoro::Task<void> pending = early->copySecret(s("GEHEIM"));
  ASSERT_TRUE(channel->gate.isWaiting());
  early.reset();
  channel->gate.open();
  // The copy resumes after its service is gone and ends with an error naming it, before it writes
  // to the clipboard or schedules a clear.
  EXPECT_TRUE(diz::testing::failureText<diz::backend::ObjectGone>(std::move(pending)).contains(s("SecureCopy")));
  EXPECT_EQ(clipboard->text(), s("vorher"));
  EXPECT_EQ(clock.pendingCount(), 0);
}

TEST_F(Copy, AnotherFailureOfTheHostIsPassedOn) {
  // An error outside the two channel types does not lead to the app's own copy; it reaches the
  // caller, with clipboard and clock untouched.
  channel->answer = RecordingChannel::Answer::Broken;
  bool thrown = false;
  try {
    runTask(copy.copySecret(s("GEHEIM")));
  } catch (const std::runtime_error&) {
    thrown = true;
  }
  EXPECT_TRUE(thrown);
  EXPECT_EQ(clipboard->text(), s("vorher"));
  EXPECT_EQ(clock.pendingCount(), 0);
}

}  // namespace
