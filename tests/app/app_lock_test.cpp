// The app lock over the lifecycle: covered while away, locked again after more than 5 whole
// seconds on the backend clock, one device check at a time, and nothing while the lock is off.

#include "app/shell/app_lock_gate.h"
#include "app/start/app_lifecycle.h"
#include "app/start/app_settings_controller.h"
#include "app/start/session_controller.h"
#include "backend/storage/preferences_store.h"
#include "coroutine_gate.h"
#include "language_scope.h"
#include "manual_time.h"
#include "run_task.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <vector>

namespace {

using diz::app::AppLifecycle;
using diz::app::AppLockGate;
using diz::app::AppSettingsController;
using diz::app::LifecycleState;
using Outcome = AppLockGate::Outcome;
using namespace std::chrono_literals;

// Runs the lock gate against a clock moved by hand, lifecycle states reported by hand and a
// scripted password check, so no test waits for real time. A test queues outcomes in answers, then
// sets off a prompt through clock.fireAll(), unlock() or a lifecycle report, and reads the gate's
// state. Each prompt ends in check(), which logs its reason, so the size of reasons is the number
// of prompts so far. The answer has to be queued before the trigger, because a check that is not
// held finishes within that call.
class AppLock : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    preferences = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(QStringLiteral("preferences.json")));
    // Stored before load() runs, since the gate sees the switch only through the loaded settings.
    preferences->setBool(QStringLiteral("biometricLockEnabled"), lockOn);
    settings = std::make_unique<AppSettingsController>(preferences);
    diz::testing::runTask(settings->load());
    // The load sets the system's language; the texts are checked in German.
    language = std::make_unique<diz::testing::LanguageScope>(diz::ui::AppLanguage::german);
    AppLockGate::Parts parts;
    parts.settings = settings.get();
    parts.clock = clock.asClock();
    parts.authenticate = [this](QString reason) { return check(std::move(reason)); };
    parts.forgetConfirmedSpaces = [this] { ++forgotten; };
    parts.signedIn = [this] { return signedIn; };
    parts.session = &session;
    gate = std::make_unique<AppLockGate>(lifecycle, std::move(parts));
  }

  // Stands in for the password check. The reason is logged before any wait, so a held prompt
  // counts too. With nothing queued the answer is cancelled, so a prompt no test expected cannot
  // open the app.
  QCoro::Task<Outcome> check(QString reason) {
    reasons.push_back(reason);
    if (holdChecks) co_await held.wait();
    // Read only after the wait, so a test can choose the answer while the prompt is still open.
    const Outcome outcome = answers.empty() ? Outcome::cancelled : answers.front();
    if (!answers.empty()) answers.pop_front();
    co_return outcome;
  }

  // Shows the gate and lets its first prompt pass or fail.
  void showAndAnswer(Outcome first) {
    // Queued first: fireAll() starts the prompt and takes the answer in the same call.
    answers.push_back(first);
    gate->setShown(true);
    clock.fireAll();
  }

  bool lockOn = true;
  bool signedIn = true;
  diz::app::SessionController session;
  std::unique_ptr<diz::testing::LanguageScope> language;
  QTemporaryDir dir;
  std::shared_ptr<diz::backend::PreferencesStore> preferences;
  std::unique_ptr<AppSettingsController> settings;
  diz::backend::testing::ManualClock clock;
  AppLifecycle lifecycle;
  // Declared after the settings, session, clock and lifecycle it was built with, so it is
  // destroyed before them.
  std::unique_ptr<AppLockGate> gate;
  std::deque<Outcome> answers;
  std::vector<QString> reasons;
  bool holdChecks = false;
  diz::testing::CoroutineGate held;
  int forgotten = 0;
};

TEST_F(AppLock, TheFirstPromptComesAfterTheFirstFrameAndOpensTheAppOnlyWhenConfirmed) {
  EXPECT_TRUE(gate->locked());
  EXPECT_FALSE(gate->showsApp());
  gate->setShown(true);
  EXPECT_TRUE(reasons.empty()) << "not before the cover was drawn";
  EXPECT_TRUE(gate->showsUnlockButton());
  answers = {Outcome::refused};
  clock.fireAll();
  ASSERT_EQ(reasons.size(), 1U);
  EXPECT_EQ(reasons.front(), QStringLiteral("Bitte bestätige deine Identität"));
  EXPECT_TRUE(gate->locked());
  EXPECT_EQ(gate->statusText(), QStringLiteral("Passwort falsch. Die App bleibt gesperrt."));

  // Each row asks again by unlock() on a gate that is still locked, so the confirmed row has to
  // come last. The empty text for cancelled also shows that the message of the row before is
  // cleared.
  const struct {
    Outcome outcome;
    bool opens;
    const char* text;
  } cases[] = {
      {Outcome::unreachable, false, "Server nicht erreichbar. Ohne Prüfung des Passworts bleibt die App gesperrt."},
      {Outcome::unavailable, false, "Dieses Konto kann hier nicht geprüft werden. Die App bleibt gesperrt."},
      {Outcome::cancelled, false, ""},
      {Outcome::confirmed, true, ""},
  };
  for (const auto& c : cases) {
    answers = {c.outcome};
    gate->unlock();
    EXPECT_EQ(gate->showsApp(), c.opens) << c.text;
    EXPECT_EQ(gate->locked(), !c.opens) << c.text;
    EXPECT_EQ(gate->statusText(), QString::fromUtf8(c.text));
    EXPECT_FALSE(gate->unlocking());
  }
  // One refused prompt after the first frame and four from the table.
  EXPECT_EQ(reasons.size(), 5U);
}

TEST_F(AppLock, LifecycleMovesCoverAndLockByTheWholeSecondsAway) {
  showAndAnswer(Outcome::confirmed);
  ASSERT_TRUE(gate->showsApp());
  // Time away is cut to whole seconds and must exceed 5: 5900 ms counts as 5 and stays open, 6 s
  // locks. Which away state was reported makes no difference to the cover.
  const struct {
    const char* name;
    LifecycleState away;
    std::chrono::milliseconds gone;
    bool locksAgain;
  } cases[] = {
      {"another window briefly", LifecycleState::inactive, 2s, false},
      {"5.9 s count as 5", LifecycleState::inactive, 5900ms, false},
      {"minimised for 6 s", LifecycleState::paused, 6s, true},
      {"hidden for a minute", LifecycleState::hidden, 60s, true},
  };
  for (const auto& c : cases) {
    // Both counters run on through all rows, so each row compares with its own start.
    const std::size_t promptsBefore = reasons.size();
    const int forgottenBefore = forgotten;
    lifecycle.report(c.away);
    EXPECT_TRUE(gate->covered()) << c.name;
    EXPECT_FALSE(gate->showsApp()) << c.name;
    EXPECT_FALSE(gate->showsUnlockButton()) << c.name << ": covered, not locked";
    clock.advance(c.gone);
    // Queued for the rows that stay open as well. A lock there would be confirmed at once and the
    // app would show either way, so only the counts below tell the rows apart.
    answers = {Outcome::confirmed};
    lifecycle.report(LifecycleState::resumed);
    EXPECT_TRUE(gate->showsApp()) << c.name;
    EXPECT_EQ(reasons.size() - promptsBefore, c.locksAgain ? 1U : 0U) << c.name;
    EXPECT_EQ(forgotten - forgottenBefore, c.locksAgain ? 1 : 0) << c.name;
    // Drops the answer a row without a prompt left behind, so that it cannot reach a later prompt.
    answers.clear();
  }
}

TEST_F(AppLock, AwayKeepsTheFirstTimeAndALockedAppPromptsOnEveryReturn) {
  showAndAnswer(Outcome::confirmed);
  lifecycle.report(LifecycleState::inactive);
  clock.advance(4s);
  // Hidden after inactive: still the first time counts.
  lifecycle.report(LifecycleState::paused);
  // 4 s and 2 s make 6 s from the first report. Had the second away state restarted the count, 2 s
  // would not lock.
  clock.advance(2s);
  answers = {Outcome::cancelled};
  lifecycle.report(LifecycleState::resumed);
  EXPECT_TRUE(gate->locked()) << "6 s since the app first left the front";
  EXPECT_TRUE(gate->showsUnlockButton());
  // A dismissed prompt is offered again on the next return, even after a moment away.
  lifecycle.report(LifecycleState::inactive);
  EXPECT_FALSE(gate->covered()) << "locked already";
  answers = {Outcome::confirmed};
  // No time has passed since the inactive report, so this prompt comes from the gate still being
  // locked and not from the time away.
  lifecycle.report(LifecycleState::resumed);
  EXPECT_TRUE(gate->showsApp());
  // The first prompt, the cancelled one and the confirmed one.
  EXPECT_EQ(reasons.size(), 3U);
  // Confirmed spaces are forgotten when an open app locks, not on each return to one that is
  // locked already.
  EXPECT_EQ(forgotten, 1);
}

TEST_F(AppLock, OnePromptAtATimeAndItsOwnInactiveStateCountsForNothing) {
  holdChecks = true;
  gate->setShown(true);
  clock.fireAll();
  ASSERT_TRUE(held.isWaiting());
  EXPECT_TRUE(gate->unlocking());
  // The prompt takes the focus and gives it back.
  lifecycle.report(LifecycleState::inactive);
  // Twice the limit, so the app would lock again if the prompt's own loss of focus counted as
  // being away.
  clock.advance(10s);
  lifecycle.report(LifecycleState::resumed);
  // Asking again while a check is running must not start a second one.
  gate->unlock();
  EXPECT_EQ(reasons.size(), 1U);
  EXPECT_EQ(gate->awaySince(), std::nullopt);
  // The held check reads its answer only after open(), so it has to be in place first.
  answers = {Outcome::confirmed};
  holdChecks = false;
  held.open();
  EXPECT_TRUE(gate->showsApp());
  EXPECT_EQ(forgotten, 0);
}

TEST_F(AppLock, AGateGoneDuringThePromptDropsItsAnswer) {
  holdChecks = true;
  gate->setShown(true);
  clock.fireAll();
  ASSERT_TRUE(held.isWaiting());
  // check() belongs to the fixture and stays suspended while its gate goes, so its confirmed
  // answer arrives with no gate left to take it.
  gate.reset();
  answers = {Outcome::confirmed};
  held.open();
  EXPECT_EQ(reasons.size(), 1U);
}

TEST_F(AppLock, OnlyASignedInAccountIsGuardedAndAFreshSignInOpensIt) {
  showAndAnswer(Outcome::confirmed);
  lifecycle.report(LifecycleState::paused);
  // Signed out while away: nothing to guard, and no password to check.
  signedIn = false;
  emit session.changed();
  EXPECT_TRUE(gate->showsApp());
  clock.advance(60s);
  lifecycle.report(LifecycleState::resumed);
  lifecycle.report(LifecycleState::inactive);
  EXPECT_TRUE(gate->showsApp());
  EXPECT_EQ(reasons.size(), 1U);
  // The sign-in flow just proved the password: open, and guarded again from now on.
  emit session.signedInAfresh();
  signedIn = true;
  emit session.changed();
  lifecycle.report(LifecycleState::resumed);
  EXPECT_TRUE(gate->showsApp());
  EXPECT_EQ(reasons.size(), 1U);
  lifecycle.report(LifecycleState::paused);
  EXPECT_FALSE(gate->showsApp());
  clock.advance(6s);
  answers = {Outcome::refused};
  lifecycle.report(LifecycleState::resumed);
  EXPECT_TRUE(gate->locked());
  // The prompt at the start and the one after 6 s away; the fresh sign-in added none.
  EXPECT_EQ(reasons.size(), 2U);
}

// The account restored at launch becomes signed in only once the mirror opened after the keychain
// reads; that change, however late, and any other notice of the session open nothing.
TEST_F(AppLock, ASessionThatBecomesSignedInLaterStaysLockedUntilTheCheckPasses) {
  const struct {
    const char* name;
    bool signedOutAfterwards;
  } cases[] = {{"signed in late", false}, {"signed in late, out and in again", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    signedIn = false;
    // The row before has left its prompts here, and each row counts from zero.
    reasons.clear();
    AppLockGate::Parts parts;
    parts.settings = settings.get();
    parts.clock = clock.asClock();
    parts.authenticate = [this](QString reason) { return check(std::move(reason)); };
    parts.signedIn = [this] { return signedIn; };
    parts.session = &session;
    // A new gate for each row, as one that had been opened before could not show that the late
    // sign-in stays locked.
    AppLockGate late(lifecycle, std::move(parts));
    late.setShown(true);
    clock.fireAll();
    EXPECT_TRUE(late.showsApp());
    EXPECT_TRUE(reasons.empty());
    clock.advance(6s);
    signedIn = true;
    emit session.changed();
    // Signing out shows the app, as there is nothing to guard, but that must not count as a passed
    // check when the account comes back.
    if (c.signedOutAfterwards) {
      signedIn = false;
      emit session.changed();
      signedIn = true;
      emit session.changed();
    }
    EXPECT_FALSE(late.showsApp());
    EXPECT_TRUE(late.locked());
    answers = {Outcome::refused};
    // The prompt after the late sign-in waits for the clock as the first one does, so the refusal
    // can still be queued before it.
    clock.fireAll();
    EXPECT_EQ(reasons.size(), 1U);
    EXPECT_FALSE(late.showsApp());
    // Neither a repeated notice nor a return to the front opens the app. No answer is queued, so a
    // prompt started here would end as cancelled.
    emit session.changed();
    lifecycle.report(LifecycleState::resumed);
    EXPECT_FALSE(late.showsApp());
    answers = {Outcome::confirmed};
    late.unlock();
    EXPECT_TRUE(late.showsApp());
  }
}

class AppLockOff : public AppLock {
 protected:
  void SetUp() override {
    // Set before the base SetUp(), which writes it to the preferences and loads them.
    lockOn = false;
    AppLock::SetUp();
  }
};

TEST_F(AppLockOff, LifecycleChangesChangeNothing) {
  gate->setShown(true);
  clock.fireAll();
  EXPECT_TRUE(gate->showsApp());
  for (const LifecycleState state :
       {LifecycleState::inactive, LifecycleState::paused, LifecycleState::resumed, LifecycleState::detached}) {
    // Inactive is reported at 30 s and resumed at 90 s, so the app is away for 60 s, far over the
    // limit, and still nothing locks.
    clock.advance(30s);
    lifecycle.report(state);
    EXPECT_TRUE(gate->showsApp());
    EXPECT_FALSE(gate->covered());
  }
  EXPECT_TRUE(reasons.empty());
  EXPECT_EQ(forgotten, 0);
}

TEST_F(AppLockOff, TurningTheLockOnWhileStillLockedFromTheStartPromptsAfterTheNextFrame) {
  gate->setShown(true);
  clock.fireAll();
  ASSERT_TRUE(gate->showsApp());
  diz::app::UserSettingsChange on;
  on.biometricLockEnabled = true;
  // The app is covered at once, but the prompt waits for the clock, which leaves time to queue the
  // answer.
  settings->apply(on);
  EXPECT_FALSE(gate->showsApp());
  EXPECT_TRUE(gate->showsUnlockButton());
  answers = {Outcome::confirmed};
  clock.fireAll();
  EXPECT_EQ(reasons.size(), 1U);
  EXPECT_TRUE(gate->showsApp());
}

TEST(AppLockTexts, TheReasonAndTheSwitchTextsInTheSevenLanguages) {
  struct Case {
    diz::ui::AppLanguage language;
    const char* reason;
    const char* title;
    const char* subtitle;
  };
  using diz::ui::AppLanguage;
  const std::vector<Case> cases{
      {AppLanguage::german, "Bitte bestätige deine Identität", "App-Sperre",
       "Zum Entsperren fragt die App nach deinem Kontopasswort"},
      {AppLanguage::english, "Please verify your identity", "App lock",
       "To unlock, the app asks for your account password"},
      {AppLanguage::dutch, "Bevestig je identiteit", "App-vergrendeling",
       "Om te ontgrendelen vraagt de app om je accountwachtwoord"},
      {AppLanguage::french, "Veuillez confirmer votre identité", "Verrouillage de l’app",
       "Pour déverrouiller, l’app demande le mot de passe de ton compte"},
      {AppLanguage::spanish, "Confirma tu identidad", "Bloqueo de la app",
       "Para desbloquear, la app pide la contraseña de tu cuenta"},
      {AppLanguage::italian, "Conferma la tua identità", "Blocco dell’app",
       "Per sbloccare, l’app chiede la password del tuo account"},
      {AppLanguage::portuguese, "Confirme a sua identidade", "Bloqueio da app",
       "Para desbloquear, a app pede a palavra-passe da sua conta"},
  };
  for (const Case& c : cases) {
    // The texts follow the language set at the time of the call, so the scope must live until the
    // row's checks are done.
    const diz::testing::LanguageScope scope(c.language);
    EXPECT_EQ(AppLockGate::reasonText(), QString::fromUtf8(c.reason)) << c.title;
    EXPECT_EQ(AppLockGate::switchTitle(), QString::fromUtf8(c.title));
    EXPECT_EQ(AppLockGate::switchSubtitle(), QString::fromUtf8(c.subtitle)) << c.title;
  }
}

}  // namespace
