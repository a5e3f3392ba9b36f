// The sync indicator's grace times on a clock the test fires by hand, the settings record's
// copies, the account start when nobody is signed in, and the sign-out's order.

#include "app/start/session_controller.h"
#include "app/start/app_settings_controller.h"
#include "app/start/user_settings.h"
#include "backend/base/backend_clock.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/room_mirror.h"
#include "backend/storage/preferences_store.h"
#include "language_scope.h"
#include "manual_time.h"
#include "run_task.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace diz::app;
using namespace diz::ui;
using diz::backend::DizSyncState;
using diz::backend::testing::ManualClock;
using diz::testing::LanguageScope;
using State = SessionController::SyncState;
using namespace std::chrono_literals;

namespace {

// Drives the session controller through reports from a room mirror and checks the state it shows,
// the notices it sends and the work it starts. Failures arm a grace time on a manual clock, which
// runs out only when the test fires it, so no test waits in real time. Whether a sync has ever
// succeeded is remembered apart from the shown state and decides both the length of the grace time
// and what a recovery reads as. Further tests cover launch, sign-out and device registration
// through hooks that count or record their calls, and the settings types against a preferences
// file in a temporary directory.
class SyncIndicator : public ::testing::Test {
 protected:
  // Declared before the controller, which is built from its clock: members are constructed in this
  // order and destroyed in reverse.
  ManualClock m_time;
  SessionController m_session{m_time.asClock()};
  diz::backend::RoomMirror m_rooms;
};

TEST_F(SyncIndicator, AFailureFollowedBySuccessInTimeNeverShowsTheError) {
  m_session.watchSyncState(m_rooms);
  // Attached after watchSyncState(), so that only notices caused by the reports below are counted.
  QSignalSpy notices(&m_session, &SessionController::changed);
  emit m_rooms.syncStateChanged(DizSyncState::failing);
  // The failure is held back: the shown state does not move while the grace time runs.
  EXPECT_EQ(m_session.syncState(), State::initial);
  EXPECT_TRUE(m_session.errorTimerPending());
  emit m_rooms.syncStateChanged(DizSyncState::synced);
  EXPECT_EQ(m_session.syncState(), State::synced);
  EXPECT_FALSE(m_session.errorTimerPending());
  m_time.fireAll();  // the cancelled grace time runs out
  EXPECT_EQ(m_session.syncState(), State::synced);
  // The one notice belongs to the change to synced; neither the failure nor the cancelled timer
  // sent any.
  EXPECT_EQ(notices.count(), 1);
}

TEST_F(SyncIndicator, TheGraceTimeIsEightSecondsBeforeTheFirstSyncAndFiveAfter) {
  m_session.watchSyncState(m_rooms);
  emit m_rooms.syncStateChanged(DizSyncState::failing);
  // The last entry is the delay asked for most recently, here by the failure just reported.
  EXPECT_EQ(m_time.scheduled().back(), 8000ms);
  m_time.fireAll();
  EXPECT_EQ(m_session.syncState(), State::error);
  // Not synced once yet: the recovery reads syncing.
  emit m_rooms.syncStateChanged(DizSyncState::recovering);
  EXPECT_EQ(m_session.syncState(), State::syncing);
  emit m_rooms.syncStateChanged(DizSyncState::synced);
  emit m_rooms.syncStateChanged(DizSyncState::failing);
  // The same failure now gets the shorter time, because a synced report came in between.
  EXPECT_EQ(m_time.scheduled().back(), 5000ms);
  m_time.fireAll();
  EXPECT_EQ(m_session.syncState(), State::error);
  emit m_rooms.syncStateChanged(DizSyncState::recovering);
  // The same report that read as syncing above reads as synced here, since the first sync has
  // already happened.
  EXPECT_EQ(m_session.syncState(), State::synced);
}

TEST_F(SyncIndicator, RepeatedFailuresRestartTheGraceTimeOnlyUntilTheErrorShows) {
  m_session.watchSyncState(m_rooms);
  emit m_rooms.syncStateChanged(DizSyncState::failing);
  emit m_rooms.syncStateChanged(DizSyncState::failing);
  emit m_rooms.syncStateChanged(DizSyncState::failing);
  // A restart does not take the older timers off the clock, so all three will still fire and the
  // controller has to ignore the two outdated ones.
  EXPECT_EQ(m_time.pendingCount(), 3);
  QSignalSpy notices(&m_session, &SessionController::changed);
  m_time.fireAll();  // only the newest grace time counts
  EXPECT_EQ(m_session.syncState(), State::error);
  // Three timers fired but a single change was announced, so the outdated ones did nothing.
  EXPECT_EQ(notices.count(), 1);
  emit m_rooms.syncStateChanged(DizSyncState::failing);
  // The second way a failure can reach the controller, called directly instead of through the
  // mirror's signal; it must not arm a timer either.
  m_session.onSyncStreamError();
  EXPECT_EQ(m_time.pendingCount(), 0) << "once in error, failures start nothing";
  EXPECT_EQ(notices.count(), 1);
}

TEST_F(SyncIndicator, WatchingAgainStartsFromInitialButKeepsTheFirstSync) {
  m_session.watchSyncState(m_rooms);
  emit m_rooms.syncStateChanged(DizSyncState::synced);
  diz::backend::RoomMirror other;
  // Moves the watch to another mirror. The shown state starts over, but the memory of the first
  // sync stays, which is why the failure below gets 5000 ms and not 8000 ms.
  m_session.watchSyncState(other);
  EXPECT_EQ(m_session.syncState(), State::initial);
  EXPECT_TRUE(m_session.hasSyncedOnce());
  emit m_rooms.syncStateChanged(DizSyncState::failing);
  EXPECT_EQ(m_time.pendingCount(), 0) << "the old subscription is gone";
  emit other.syncStateChanged(DizSyncState::failing);
  EXPECT_EQ(m_time.scheduled().back(), 5000ms);
}

TEST_F(SyncIndicator, ADisposedControllerNotifiesNoMore) {
  m_session.watchSyncState(m_rooms);
  QSignalSpy notices(&m_session, &SessionController::changed);
  m_session.dispose();
  emit m_rooms.syncStateChanged(DizSyncState::synced);
  // The direct call goes past the signal connection, so this also covers a report that arrives
  // after dispose().
  m_session.onSyncReport(DizSyncState::synced);
  EXPECT_EQ(notices.count(), 0);
}

TEST_F(SyncIndicator, ASyncedReportStartsTheKeyBackupCheck) {
  int checks = 0;
  SessionController::AccountStart start;
  start.checkKeyBackup = [&checks] { ++checks; };
  m_session.setAccountStart(start);
  m_session.watchSyncState(m_rooms);
  emit m_rooms.syncStateChanged(DizSyncState::synced);
  // The state is already synced and does not change, yet the check runs again: it hangs on the
  // report, not on a change of state.
  emit m_rooms.syncStateChanged(DizSyncState::synced);
  EXPECT_EQ(checks, 2);
}

TEST(SessionStart, WithoutABackendItFailsWithTheStateError) {
  // The installed backend is shared by the whole process, so one left by another test has to go
  // first.
  diz::backend::DizBackend::uninstall();
  SessionController session;
  try {
    diz::testing::runTask(session.startAtLaunch());
    // Reached only if the start did not throw; without it the test would pass with nothing
    // checked.
    ADD_FAILURE() << "started without a backend";
  } catch (const diz::StateError& e) {
    EXPECT_EQ(e.message(), diz::backend::DizBackend::notInstalledText());
  }
}

TEST(SessionStart, NobodySignedInIsOneNoticeAndNoAccountServices) {
  diz::backend::composeBackend(QStringLiteral("https://hs.example"));
  int started = 0;
  SessionController::AccountStart start;
  // Both hooks raise the same counter, so a count of 0 proves that neither ran.
  start.startAccountServices = [&started] { ++started; };
  start.startAfterSyncWork = [&started] { ++started; };
  SessionController session;
  session.setAccountStart(start);
  QSignalSpy notices(&session, &SessionController::changed);
  diz::testing::runTask(session.startAtLaunch());
  EXPECT_EQ(notices.count(), 1);
  EXPECT_EQ(started, 0);
  // Leaves no backend behind for tests that run later in the same process.
  diz::backend::DizBackend::uninstall();
}

TEST(UserSettings, CopiesReplaceWhatIsGivenAndClearWhatIsFlagged) {
  const UserSettings defaults;
  EXPECT_EQ(defaults.language, AppLanguage::english);
  EXPECT_EQ(defaults.accentColor, QColor(QStringLiteral("#3380B2")));
  EXPECT_EQ(defaults.accentColor.alpha(), 255);
  EXPECT_TRUE(defaults.isDarkMode);
  EXPECT_TRUE(defaults.showOnlineStatus);
  EXPECT_TRUE(defaults.spaceInvitationsOnlyFromContacts);
  EXPECT_DOUBLE_EQ(defaults.fontScale, 1.0);

  // An empty change copies everything. The same check on the themed record further down shows that
  // optional values survive it too, where the defaults could hide a loss.
  EXPECT_EQ(defaults.copyWith({}), defaults);
  UserSettingsChange theme;
  theme.sendOnEnter = true;
  theme.activeThemeId = QStringLiteral("ozean");
  theme.chatBackgroundUrl = QStringLiteral("mxc://a/b");
  const UserSettings themed = defaults.copyWith(theme);
  EXPECT_TRUE(themed.sendOnEnter);
  EXPECT_EQ(themed.activeThemeId, QStringLiteral("ozean"));
  EXPECT_EQ(themed.copyWith({}), themed);

  UserSettingsChange clearBackground;
  clearBackground.chatBackgroundUrl = QStringLiteral("mxc://c/d");
  clearBackground.clearChatBackgroundUrl = true;
  const UserSettings cleared = themed.copyWith(clearBackground);
  EXPECT_FALSE(cleared.chatBackgroundUrl) << "the clear flag wins over a given value";
  // Clearing the background must leave the other optional field as it was.
  EXPECT_EQ(cleared.activeThemeId, QStringLiteral("ozean"));
  UserSettingsChange noTheme;
  noTheme.clearActiveThemeId = true;
  EXPECT_FALSE(cleared.copyWith(noTheme).activeThemeId);

  UserSettingsChange red;
  red.backgroundColor = QColor(Qt::red);
  EXPECT_EQ(defaults.copyWith(red).backgroundColor, QColor(Qt::red));
  // The change still holds the red colour from above, so this tests the flag against a given
  // value, as with the background URL.
  red.clearBackgroundColor = true;
  EXPECT_FALSE(defaults.copyWith(red).backgroundColor);
}

TEST(AppSettings, LoadTakesTheStoredLanguageElseTheSystemsAndNotifies) {
  // load() sets the global current language as well as the record's, so the scope keeps French
  // from leaking into other tests.
  const LanguageScope restore(AppLanguage::english);
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto prefs = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(QStringLiteral("preferences.json")));
  prefs->setString(QStringLiteral("appLanguage"), QStringLiteral("fr"));
  prefs->setBool(QStringLiteral("sendOnEnter"), true);
  AppSettingsController settings(prefs);
  // Building the controller reads nothing yet; the stored values show only after load().
  EXPECT_FALSE(settings.isLoaded());
  QSignalSpy notices(&settings, &AppSettingsController::changed);
  diz::testing::runTask(settings.load());
  EXPECT_TRUE(settings.isLoaded());
  EXPECT_EQ(notices.count(), 1);
  EXPECT_EQ(settings.settings().language, AppLanguage::french);
  EXPECT_EQ(currentLanguage(), AppLanguage::french);
  EXPECT_TRUE(settings.settings().sendOnEnter);
  EXPECT_TRUE(settings.settings().isDarkMode) << "what is not stored keeps its default";

  // An unknown code is no error. The first load left French as the current language, so finding
  // English afterwards shows that the second load really set it.
  prefs->setString(QStringLiteral("appLanguage"), QStringLiteral("xx"));
  AppSettingsController unknown(prefs);
  diz::testing::runTask(unknown.load());
  EXPECT_EQ(currentLanguage(), AppLanguage::english);
}

TEST(AppSettings, TheOnboardingFlagIsTheStoredOneElseNotDone) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  auto prefs = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(QStringLiteral("preferences.json")));
  AppSettingsController fresh(prefs);
  diz::testing::runTask(fresh.load());
  EXPECT_FALSE(fresh.onboardingDone());

  prefs->setBool(QStringLiteral("onboarding_completed"), true);
  // Each case takes a new controller over the same store, so the flag can only come from what
  // load() reads. The three cases are nothing stored, true and false.
  AppSettingsController finished(prefs);
  EXPECT_FALSE(finished.onboardingDone()) << "false until loaded";
  diz::testing::runTask(finished.load());
  EXPECT_TRUE(finished.onboardingDone());

  prefs->setBool(QStringLiteral("onboarding_completed"), false);
  AppSettingsController again(prefs);
  diz::testing::runTask(again.load());
  EXPECT_FALSE(again.onboardingDone());
}

}  // namespace

namespace {

TEST_F(SyncIndicator, TheDeviceIsRegisteredOnceTheFirstSyncCame) {
  int recorded = 0;
  bool fail = false;
  SessionController::AccountStart start;
  start.registerDevice = [&]() -> QCoro::Task<void> {
    // Counted before the throw, so that a refused attempt shows in the count as well.
    ++recorded;
    if (fail) throw std::runtime_error("account data refused");
    co_return;
  };
  m_session.setAccountStart(start);
  m_session.watchSyncState(m_rooms);
  // Starts the task without running it to its end, so the test can send reports while it waits for
  // the first sync.
  diz::testing::StartedTask<void> waiting(m_session.registerDeviceAfterSync());
  emit m_rooms.syncStateChanged(DizSyncState::failing);
  // Gives a queued resumption the chance to run; only then does an unfinished task show that a
  // failure does not end the wait.
  QCoreApplication::processEvents();
  EXPECT_FALSE(waiting.done());
  EXPECT_EQ(recorded, 0);
  emit m_rooms.syncStateChanged(DizSyncState::synced);
  ASSERT_TRUE(waiting.finish());
  EXPECT_EQ(waiting.error(), nullptr);
  EXPECT_EQ(recorded, 1);
  // After the first sync at once; a failure is swallowed.
  fail = true;
  // No further synced report is sent here, so the call has to go by the remembered first sync. The
  // count rises from 1 to 2 although the hook throws.
  diz::testing::runTask(m_session.registerDeviceAfterSync());
  EXPECT_EQ(recorded, 2);
}

TEST_F(SyncIndicator, WithoutADeviceListNothingWaits) {
  diz::testing::StartedTask<void> waiting(m_session.registerDeviceAfterSync());
  // No hook is set and no sync has come, yet the task is finished at once; waiting here would hold
  // it for nothing.
  EXPECT_TRUE(waiting.done());
}

TEST_F(SyncIndicator, SignOutRunsItsStepsInOrderAndEndsInitialWithoutTheSyncWatch) {
  m_session.watchSyncState(m_rooms);
  emit m_rooms.syncStateChanged(DizSyncState::synced);
  ASSERT_EQ(m_session.syncState(), State::synced);
  ASSERT_TRUE(m_session.hasSyncedOnce());
  QStringList steps;
  // Makes a hook that records its name. The coroutine reads its captures through the lambda
  // object, so signOut has to stay alive until runTask() returns.
  const auto step = [&steps](const char* name) {
    return [&steps, name]() -> QCoro::Task<void> {
      steps.append(QString::fromLatin1(name));
      co_return;
    };
  };
  SessionController::SignOutSteps signOut;
  // Assigned in another order than they are expected to run, so the order checked below comes from
  // the controller and not from this setup.
  signOut.discardLocalSession = step("local");
  signOut.serverSignOut = step("server");
  signOut.endAccountServices = step("services");
  QSignalSpy changed(&m_session, &SessionController::changed);
  diz::testing::runTask(m_session.signOut(signOut));
  EXPECT_EQ(steps, (QStringList{QStringLiteral("server"), QStringLiteral("services"), QStringLiteral("local")}));
  EXPECT_EQ(m_session.syncState(), State::initial);
  // Unlike watching another mirror, signing out also forgets the first sync, so the next session
  // begins with the long grace time again.
  EXPECT_FALSE(m_session.hasSyncedOnce());
  // The state and the sync memory are both reset, but listeners hear of it once.
  EXPECT_EQ(changed.count(), 1);
  // The rooms of the ended session report nothing here any more.
  emit m_rooms.syncStateChanged(DizSyncState::failing);
  EXPECT_FALSE(m_session.errorTimerPending());
  EXPECT_EQ(m_session.syncState(), State::initial);
}

}  // namespace
