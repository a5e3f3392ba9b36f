// The shell on the lifecycle's moves: the resume steps in their order, each started without
// waiting for the one before; pause and detach; the steps of the composed shell.

#include "app/shell/app_shell.h"
#include "app/router/app_router.h"
#include "app/shell/call_overlay.h"
#include "app/shell/deep_link_handler.h"
#include "app/shell/onboarding_controller.h"
#include "app/shell/shell_composition.h"
#include "app/start/app_lifecycle.h"
#include "app/start/session_controller.h"
#include "app/startup_result.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "coroutine_gate.h"
#include "fake_call_source.h"
#include "shared/group_call_provider.h"
#include "shared/presence_indicator.h"

#include <QPointer>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

using diz::app::AppLifecycle;
using diz::app::AppShell;
using diz::app::LifecycleState;
using diz::app::ResumeAction;
using diz::app::ShellParts;
using diz::testing::CoroutineGate;

namespace {

// Checks what an AppShell does when the lifecycle reports a move, first with recorded steps, then
// with the shell that makeAppShell puts together. Recorder supplies the steps and notes their
// starts and ends, and a CoroutineGate can hold one open so that the two come apart. The tests
// read the results straight after report(), without an event loop, so they rely on the shell
// reacting within that call. The composed shell is also followed into its call overlay, the
// router's welcome page, the link queue and the account's group call.
QStringList names(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* text : texts) list << QString::fromUtf8(text);
  return list;
}

// The steps a shell runs, recorded as they start and as they end.
struct Recorder {
  // Kept apart from `finished` because a step waiting at its gate appears only here.
  QStringList started;
  QStringList finished;
  int leaves = 0;

  // Makes a step that logs its name on both sides of an optional wait; without a gate it ends
  // within the call that starts it. The coroutine reads its captures from the lambda even after
  // resuming, so the stored function, the recorder and the gate must all outlive a waiting step.
  std::function<QCoro::Task<void>()> step(const QString& name, CoroutineGate* gate = nullptr) {
    return [this, name, gate]() -> QCoro::Task<void> {
      started << name;
      if (gate) co_await gate->wait();
      finished << name;
    };
  }
  // Three resume steps, of which only the first can be held by a gate, and a leave step that just
  // counts.
  ShellParts parts(CoroutineGate* firstGate = nullptr) {
    ShellParts parts;
    parts.onResume = {{QStringLiteral("eins"), step(QStringLiteral("eins"), firstGate)},
                      {QStringLiteral("zwei"), step(QStringLiteral("zwei"))},
                      {QStringLiteral("drei"), step(QStringLiteral("drei"))}};
    parts.onLeave = [this]() -> QCoro::Task<void> {
      ++leaves;
      co_return;
    };
    return parts;
  }
};

// The gate holds "eins" open. A shell that awaited each step before the next would have started
// only that one by the first check.
TEST(AppShell, ResumeStartsEveryStepInOrderWithoutWaitingForTheOneBefore) {
  AppLifecycle lifecycle;
  Recorder recorder;
  CoroutineGate gate;
  AppShell shell(lifecycle, recorder.parts(&gate));

  lifecycle.report(LifecycleState::resumed);
  EXPECT_EQ(recorder.started, names({"eins", "zwei", "drei"}));
  // The first one still runs; the others did not wait for it.
  EXPECT_EQ(recorder.finished, names({"zwei", "drei"}));
  ASSERT_TRUE(gate.isWaiting());
  // Opening the gate resumes the waiting step within this call, so "eins" is logged last without
  // any further wait.
  gate.open();
  EXPECT_EQ(recorder.finished, names({"zwei", "drei", "eins"}));
  EXPECT_EQ(recorder.leaves, 0);
}

// One row: the states reported in turn to a fresh shell, and how many resumes and leaves they must
// cause.
struct MoveCase {
  const char* name;
  std::vector<LifecycleState> reports;
  int resumes;
  int leaves;
};

class LifecycleMoves : public ::testing::TestWithParam<MoveCase> {};

TEST_P(LifecycleMoves, RunWhatTheMoveAsks) {
  const MoveCase& move = GetParam();
  AppLifecycle lifecycle;
  Recorder recorder;
  AppShell shell(lifecycle, recorder.parts());
  for (const LifecycleState state : move.reports) lifecycle.report(state);
  // Recorder::parts() has three resume steps, so the two resumes of "resumedTwice" must log six
  // names.
  EXPECT_EQ(recorder.started.size(), 3 * move.resumes);
  EXPECT_EQ(recorder.leaves, move.leaves);
}

// Inactive and hidden run nothing, while paused and detached each count as one leave, even as the
// first report. "resumedTwice" passes through inactive, so its second resume is again a change of
// state. The row names become test names, so they must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    AppShell, LifecycleMoves,
    ::testing::Values(
        MoveCase{"inactive", {LifecycleState::inactive}, 0, 0}, MoveCase{"hidden", {LifecycleState::hidden}, 0, 0},
        MoveCase{"paused", {LifecycleState::paused}, 0, 1}, MoveCase{"detached", {LifecycleState::detached}, 0, 1},
        // Resumed, then minimised: hidden passes by without a change, then paused.
        MoveCase{"resumedThenPaused", {LifecycleState::resumed, LifecycleState::paused}, 1, 1},
        MoveCase{"hiddenThenResumed", {LifecycleState::hidden, LifecycleState::resumed}, 1, 0},
        MoveCase{"resumedTwice", {LifecycleState::resumed, LifecycleState::inactive, LifecycleState::resumed}, 2, 0}),
    [](const ::testing::TestParamInfo<MoveCase>& info) { return std::string(info.param.name); });

// The lifecycle outlives the shell here. If the shell stayed connected, the two later reports
// would reach an object that is already gone.
TEST(AppShell, StopsFollowingTheLifecycleWhenItGoes) {
  AppLifecycle lifecycle;
  Recorder recorder;
  bool stopped = false;
  ShellParts parts = recorder.parts();
  parts.onStop = [&stopped] { stopped = true; };
  auto shell = std::make_unique<AppShell>(lifecycle, std::move(parts));
  shell.reset();
  EXPECT_TRUE(stopped);
  lifecycle.report(LifecycleState::resumed);
  lifecycle.report(LifecycleState::paused);
  EXPECT_TRUE(recorder.started.isEmpty());
  EXPECT_EQ(recorder.leaves, 0);
}

// The composed shell without an installed backend: the other features' steps in the shell's
// order, the ringing call shown again, every presence indicator asked again.
TEST(ComposedShell, ResumeRunsTheFeaturesStepsInOrder) {
  AppLifecycle lifecycle;
  Recorder recorder;
  diz::testing::FakeCallSource calls;
  // The call rings before the shell is made, yet the overlay stays hidden until the resume brings
  // it up.
  calls.current = diz::testing::callRecord("c1", diz::app::DizCallStage::ringing);
  int presenceAsks = 0;
  diz::shared::PresenceIndicatorState indicator(
      [&presenceAsks](QString) -> QCoro::Task<std::optional<diz::backend::PresenceEntry>> {
        ++presenceAsks;
        co_return std::nullopt;
      },
      {});
  indicator.setUserId(QStringLiteral("@b:hs"));
  // Taken after setUserId(), which may ask by itself, so that only the ask caused by the resume is
  // counted.
  const int asksBefore = presenceAsks;

  diz::app::ShellHooks hooks;
  // A plain pointer; the call source is declared before the shell and so outlives it.
  hooks.callSource = &calls;
  hooks.pushResume = recorder.step(QStringLiteral("push"));
  hooks.replanReminders = recorder.step(QStringLiteral("erinnerungen"));
  hooks.reRegisterCallPush = recorder.step(QStringLiteral("anruf-push"));
  hooks.refreshStickers = recorder.step(QStringLiteral("sticker"));
  std::unique_ptr<AppShell> shell = diz::app::makeAppShell(lifecycle, hooks, {});
  ASSERT_FALSE(shell->callOverlay()->shown());

  lifecycle.report(LifecycleState::resumed);
  EXPECT_EQ(recorder.started, names({"push", "erinnerungen", "anruf-push", "sticker"}));
  EXPECT_TRUE(shell->callOverlay()->shown());
  EXPECT_EQ(shell->callOverlay()->callId(), QStringLiteral("c1"));
  // The indicator was never handed to the shell, so this ask shows that a resume also reaches
  // indicators created elsewhere.
  EXPECT_EQ(presenceAsks, asksBefore + 1);

  // Leaving changes nothing of the other features.
  lifecycle.report(LifecycleState::paused);
  // Still the four names from the resume: pausing starts none of the hooks.
  EXPECT_EQ(recorder.started.size(), 4);
}

// Covers both ways of having no call to show: a source without a record, and a record whose stage
// is ended. Each round builds its own lifecycle and shell, so nothing carries over.
TEST(ComposedShell, ResumeWithAnEndedCallOrNoneShowsNothing) {
  for (const std::optional<diz::app::CallRecord>& current :
       {std::optional<diz::app::CallRecord>(),
        std::optional<diz::app::CallRecord>(diz::testing::callRecord("c2", diz::app::DizCallStage::ended))}) {
    AppLifecycle lifecycle;
    diz::testing::FakeCallSource calls;
    calls.current = current;
    diz::app::ShellHooks hooks;
    hooks.callSource = &calls;
    std::unique_ptr<AppShell> shell = diz::app::makeAppShell(lifecycle, hooks, {});
    lifecycle.report(LifecycleState::resumed);
    EXPECT_FALSE(shell->callOverlay()->shown());
  }
}

// The app's router over a shell: the welcome route opens the shell's slides, and an app link met
// by a navigation goes into the shell's queue until a session can use it.
TEST(ComposedShell, TheRouterOpensTheShellsSlidesAndQueuesAppLinksWithIt) {
  AppLifecycle lifecycle;
  diz::app::StartupResult result;
  result.shell = diz::app::makeAppShell(lifecycle, {}, {});
  // The route table is empty, so the welcome entry found below can only come from
  // startAppRouter(). The router is declared after `result`, which owns the shell, and is
  // therefore destroyed before it.
  diz::app::Router router(diz::app::RouteTable{}, {});
  diz::app::RouterSlots inputs;
  inputs.signedIn = [] { return true; };
  diz::app::startAppRouter(router, result, inputs);
  ASSERT_EQ(router.currentPath(), QStringLiteral("/onboarding"));
  const diz::app::RouteEntry& entry = router.stack().constLast();
  EXPECT_EQ(entry.source, QUrl(QStringLiteral("qrc:/Vynora/App/qml/OnboardingScreen.qml")));
  // Compared by address: the page works on the shell's own controller, not on one made for the
  // page.
  EXPECT_EQ(entry.properties.value(QStringLiteral("controller")).value<QObject*>(), result.shell->onboarding());

  router.go(QStringLiteral("diz://user/@anna:hs"));
  // The same link a second time must not add an entry. The shell was given no session, so the
  // first one stays pending.
  router.go(QStringLiteral("diz://user/@anna:hs"));
  EXPECT_EQ(result.shell->deepLinks()->pendingQueue(), QStringList{QStringLiteral("diz://user/@anna:hs")});
  router.go(QStringLiteral("https://example.org/i/AB12"));
  EXPECT_EQ(result.shell->deepLinks()->pendingQueue().size(), 1) << "not the app's: not queued";
}

}  // namespace

namespace {

// The call banner's group call is the signed-in account's: the composed shell finds it on the
// session's notices and lets go of it when it goes with its account.
TEST(ComposedShell, TheGroupCallIsTheSignedInAccountsAndGoesWithIt) {
  diz::backend::AccountGraph::Options options;
  options.homeServer = QStringLiteral("https://hs.example");
  std::shared_ptr<diz::backend::AccountGraph> graph = diz::backend::AccountGraph::create(std::move(options));
  diz::backend::DizBackend::install(std::make_unique<diz::backend::DizBackend>(graph));
  // Declared before the shell, so at the end of the test the shell is destroyed first and the
  // backend is uninstalled after it.
  const auto uninstall = qScopeGuard([] { diz::backend::DizBackend::uninstall(); });
  AppLifecycle lifecycle;
  auto session = std::make_shared<diz::app::SessionController>();
  std::unique_ptr<AppShell> shell = diz::app::makeAppShell(lifecycle, {}, {session, nullptr, nullptr});
  EXPECT_EQ(shell->groupCall(), nullptr) << "nobody signed in yet";
  QSignalSpy changes(shell.get(), &AppShell::groupCallChanged);

  // Fetched before the session speaks, so the provider already exists when changed() makes the
  // shell look for it.
  diz::shared::GroupCallProvider& call = diz::shared::GroupCallProvider::of(*graph);
  EXPECT_EQ(&diz::shared::GroupCallProvider::of(*graph), &call) << "one per account";
  emit session->changed();
  EXPECT_EQ(shell->groupCall(), &call);
  EXPECT_EQ(changes.size(), 1);
  emit session->changed();
  EXPECT_EQ(changes.size(), 1) << "the same call again tells nobody";

  // A QPointer turns null when its object is destroyed. It can be tested after the next call, when
  // the reference `call` no longer refers to a living object.
  const QPointer<diz::shared::GroupCallProvider> held(&call);
  diz::shared::endAccountGroupCall(*graph);
  EXPECT_TRUE(held.isNull()) << "the call went with its account";
  EXPECT_EQ(diz::shared::GroupCallProvider::find(*graph), nullptr);
  // No changed() is emitted after the account's call ends. The shell drops its pointer on its own
  // and gives one more notice, which takes the count from 1 to 2.
  EXPECT_EQ(shell->groupCall(), nullptr);
  EXPECT_EQ(changes.size(), 2);
}

}  // namespace
