// The start steps' limits on a beat the test gives by hand: counted only in the foreground,
// named in the failure; the timing note; the background steps that fail without stopping.

#include "app/start/start_steps.h"
#include "app/start/app_lifecycle.h"
#include "app/start/foreground_timeout.h"
#include "app/startup_step_error.h"
#include "backend/base/one_shot.h"
#include "log/debug_log.h"
#include "log_capture.h"

#include <QCoroSignal>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

using namespace diz::app;
using diz::backend::OneShot;
using diz::testing::LogCapture;
using namespace std::chrono_literals;

namespace {

// An action that ends when the test says so. Its state is shared with the action, which may
// end after the test that made it.
class PendingAction {
 public:
  // Each call of the action raises the call count at once and then stays suspended until finish()
  // or fail(). One PendingAction has one gate, so its calls would all end together.
  StepAction action() {
    // The captured state lives in the closure, not in the coroutine's frame, so whoever calls this
    // action must keep the StepAction alive until its task has ended.
    return [state = m_state]() -> QCoro::Task<void> {
      ++state->calls;
      // The wait is for the next emission of done, so a gate that has already completed must be
      // passed by; otherwise an action started after finish() would hang.
      if (!state->gate->isDone()) co_await qCoro(state->gate.get(), &OneShot::done);
      if (state->error) std::rethrow_exception(state->error);
    };
  }
  void finish() { m_state->gate->complete(); }
  template <class Error>
  void fail(Error error) {
    // The error must be in place before the gate completes, because the resumed action reads it
    // right after its wait.
    m_state->error = std::make_exception_ptr(std::move(error));
    m_state->gate->complete();
  }
  int calls() const { return m_state->calls; }

 private:
  struct State {
    std::shared_ptr<OneShot> gate = std::make_shared<OneShot>();
    std::exception_ptr error;
    int calls = 0;
  };
  std::shared_ptr<State> m_state = std::make_shared<State>();
};

// A step run whose end the test observes.
struct Outcome {
  // Set after success and after a StartupStepError alike, so a test has to look at error to tell
  // the two apart.
  bool done = false;
  std::optional<QString> error;
};

// Both parameters are taken by value and so live in the coroutine's frame after run() has
// returned. An exception of another type is not caught here: done then stays false and finished()
// gives up after its five seconds.
QCoro::Task<void> observe(QCoro::Task<void> task, std::shared_ptr<Outcome> outcome) {
  try {
    co_await std::move(task);
  } catch (const StartupStepError& e) {
    outcome->error = e.message();
  }
  outcome->done = true;
}

class StartSteps : public ::testing::Test {
 protected:
  // Hands out pointers to the fixture's own beat and lifecycle, and a clock that reads
  // m_elapsedMs. Beats and clock are independent: beat() uses up the limit without moving the
  // clock, and moving the clock does not use up the limit.
  StepTiming timing() {
    return StepTiming{&m_ticks, &m_lifecycle, [this] { return m_elapsedMs; }};
  }
  std::shared_ptr<Outcome> run(const QString& name, StepAction action, std::chrono::milliseconds limit) {
    auto outcome = std::make_shared<Outcome>();
    // The returned task is dropped on purpose: a QCoro task starts running when it is called and
    // goes on without its Task object. The shared outcome is what keeps the result reachable.
    observe(runStartupStep(name, std::move(action), limit, timing()), outcome);
    return outcome;
  }
  void beat(int times) {
    for (int i = 0; i < times; ++i) m_ticks.beat();
  }
  static bool finished(const std::shared_ptr<Outcome>& outcome) {
    // Spins the event loop, as the end of a step may need it to get through to the outcome.
    return QTest::qWaitFor([&] { return outcome->done; }, 5000);
  }

  StepTicks m_ticks;
  AppLifecycle m_lifecycle;
  qint64 m_elapsedMs = 1000;
};

// Both cases come to a quarter of a second per tick: 15 s / 60 and 30 s / 120. Beating once less
// than the limit and then once more pins the exact tick, 60 or 120, at which the step fails.
TEST_F(StartSteps, TheLimitRunsOutAfterItsTicksWithTheStepsName) {
  struct Case {
    const char* name;
    std::chrono::milliseconds limit;
    int ticks;
    const char* message;
  };
  const Case cases[] = {
      {"Einstellungen", 15s, 60, "Einstellungen: Zeitüberschreitung nach 15s"},
      {"Anmeldung", 30s, 120, "Anmeldung: Zeitüberschreitung nach 30s"},
  };
  for (const Case& c : cases) {
    PendingAction pending;
    const auto outcome = run(QString::fromUtf8(c.name), pending.action(), c.limit);
    beat(c.ticks - 1);
    EXPECT_FALSE(outcome->done) << c.name << ": one tick before the limit";
    beat(1);
    ASSERT_TRUE(finished(outcome)) << c.name;
    EXPECT_EQ(outcome->error, QString::fromUtf8(c.message));
    // A late end of the action changes nothing.
    pending.finish();
    // The action's late end finds a step that has already failed, so the recorded timeout text
    // must still stand.
    EXPECT_EQ(outcome->error, QString::fromUtf8(c.message));
    EXPECT_EQ(m_ticks.listeners(), 0) << "the beat is let go";
  }
}

// The limit of 15 s is 60 ticks. The 20 beats before the pause and the 39 after the return make
// 59, so the step is still one tick short, although 399 beats were given in all.
TEST_F(StartSteps, TimeInTheBackgroundIsNotCounted) {
  PendingAction pending;
  m_lifecycle.report(LifecycleState::resumed);
  const auto outcome = run(QStringLiteral("Einstellungen"), pending.action(), 15s);
  beat(20);  // 5 s in the foreground
  m_lifecycle.report(LifecycleState::paused);
  beat(240);  // a minute minimised
  m_lifecycle.report(LifecycleState::inactive);
  beat(100);  // unfocused is not the foreground either
  EXPECT_FALSE(outcome->done);
  m_lifecycle.report(LifecycleState::resumed);
  beat(39);  // 14.75 s counted in all
  EXPECT_FALSE(outcome->done);
  // Ending the action now shows that the step was still waiting for it and had not run out.
  pending.finish();
  ASSERT_TRUE(finished(outcome));
  // The text is streamed only if the expectation fails, so the empty optional is not dereferenced
  // when the step succeeded.
  EXPECT_FALSE(outcome->error) << outcome->error->toStdString();
}

// With no state reported yet the step must not wait for one: its 60 ticks count as in the
// foreground, and the limit still holds.
TEST_F(StartSteps, BeforeAnyLifecycleReportTicksCount) {
  PendingAction pending;
  ASSERT_FALSE(m_lifecycle.state());
  const auto outcome = run(QStringLiteral("Ausweis"), pending.action(), 15s);
  beat(60);
  ASSERT_TRUE(finished(outcome));
  EXPECT_EQ(outcome->error, QStringLiteral("Ausweis: Zeitüberschreitung nach 15s"));
}

TEST_F(StartSteps, AFailedActionFailsWithItsText) {
  PendingAction pending;
  const auto outcome = run(QStringLiteral("Einstellungen"), pending.action(), 15s);
  pending.fail(diz::DizError(QStringLiteral("Datei kaputt")));
  ASSERT_TRUE(finished(outcome));
  // The step puts its own name and a colon in front of the action's text.
  EXPECT_EQ(outcome->error, QStringLiteral("Einstellungen: Datei kaputt"));
  EXPECT_EQ(m_ticks.listeners(), 0);
}

TEST_F(StartSteps, AStepOfFiftyMillisecondsOrMoreLeavesANote) {
  struct Case {
    const char* name;
    qint64 tookMs;
    bool noted;
  };
  // 49 and 50 ms pin the threshold, which is inclusive. No beat is given, so even the case of 1234
  // ms does not touch the limit.
  for (const Case c : {Case{"Schritt A", 49, false}, Case{"Schritt B", 50, true}, Case{"Schritt C", 1234, true}}) {
    PendingAction pending;
    const QString name = QString::fromUtf8(c.name);
    const auto outcome = run(name, pending.action(), 15s);
    // The clock has to move between the step's start and its end, since the noted duration is the
    // difference of the two readings.
    m_elapsedMs += c.tookMs;
    pending.finish();
    ASSERT_TRUE(finished(outcome));
    const QString note =
        QStringLiteral("Start: ") + name + QLatin1Char(' ') + QString::number(c.tookMs) + QStringLiteral(" ms");
    bool found = false;
    // The log is one instance for the whole process and may hold entries of other steps, hence the
    // search for the exact text, with a different step name per case.
    for (const auto& entry : diz::log::DebugLog::instance().entriesSnapshot()) found = found || entry.text == note;
    EXPECT_EQ(found, c.noted) << c.name;
  }
}

TEST_F(StartSteps, AStepWithoutAnActionCompletesAtOnce) {
  const auto outcome = run(QStringLiteral("TLS-Pinning"), StepAction{}, 15s);
  ASSERT_TRUE(finished(outcome));
  EXPECT_FALSE(outcome->error);
}

TEST_F(StartSteps, AFailedBackgroundStepIsLoggedAndTheNextOneRuns) {
  LogCapture capture;
  PendingAction slow;
  int later = 0;
  QList<StartStep> steps{
      {QStringLiteral("Benachrichtigungen"),
       []() -> QCoro::Task<void> {
         // The co_return after the throw is never reached, but it makes the lambda a coroutine, so
         // the error ends up in the task instead of leaving the call itself.
         throw diz::DizError(QStringLiteral("kein Dienst"));
         co_return;
       }},
      {QStringLiteral("Hintergrund-Sync"), slow.action()},
      {QStringLiteral("Ausgangskorb"),
       [&later]() -> QCoro::Task<void> {
         ++later;
         co_return;
       }},
  };
  bool done = false;
  // The task and the flag are passed as parameters because the closure is gone after this
  // statement; captures would dangle once the coroutine had suspended.
  [](QCoro::Task<void> all, bool* finished) -> QCoro::Task<void> {
    co_await std::move(all);
    *finished = true;
  }(runBackgroundStartupSteps(steps, timing()), &done);
  // The steps run one after the other: the third waits for the second, which runs out.
  EXPECT_EQ(slow.calls(), 1);
  EXPECT_EQ(later, 0);
  // 60 ticks use up the 15 s of the second step, which is never finished by hand; only then does
  // the third get its turn.
  beat(60);
  ASSERT_TRUE(QTest::qWaitFor([&] { return done; }, 5000));
  EXPECT_EQ(later, 1);
  EXPECT_EQ(capture.linesStartingWith(QStringLiteral("[Startup] ")),
            (QStringList{QStringLiteral("[Startup] Benachrichtigungen: kein Dienst — weiter ohne Benachrichtigungen"),
                         QStringLiteral("[Startup] Hintergrund-Sync: Zeitüberschreitung nach 15s — weiter ohne "
                                        "Hintergrund-Sync")}));
}

TEST_F(StartSteps, TheTimeoutErrorNamesStepAndLimit) {
  const ForegroundTimeoutError error(QStringLiteral("Anmeldung"), 30s);
  EXPECT_TRUE(error.message().contains(QStringLiteral("Anmeldung")));
  // The error's own text gives the limit in milliseconds, so 30 s appears as 30000, unlike the
  // step's message, which says 30s.
  EXPECT_TRUE(error.message().contains(QStringLiteral("30000")));
  EXPECT_EQ(error.limit(), 30s);
}

TEST(AppLifecycle, DesktopWindowStatesMapToLifecycleStates) {
  struct Case {
    Qt::ApplicationState application;
    QWindow::Visibility window;
    LifecycleState expected;
  };
  // The window can outweigh the application's state: an active application with a hidden window,
  // or an inactive one with a minimised window, counts as paused. With a visible window the
  // application's state decides.
  const Case cases[] = {
      {Qt::ApplicationActive, QWindow::Windowed, LifecycleState::resumed},
      {Qt::ApplicationActive, QWindow::FullScreen, LifecycleState::resumed},
      {Qt::ApplicationInactive, QWindow::Maximized, LifecycleState::inactive},
      {Qt::ApplicationInactive, QWindow::Minimized, LifecycleState::paused},
      {Qt::ApplicationActive, QWindow::Hidden, LifecycleState::paused},
      {Qt::ApplicationHidden, QWindow::Windowed, LifecycleState::hidden},
      {Qt::ApplicationSuspended, QWindow::Windowed, LifecycleState::paused},
  };
  for (const Case& c : cases) EXPECT_EQ(lifecycleStateOf(c.application, c.window), c.expected);
}

TEST(AppLifecycle, PausingPassesThroughHidden) {
  AppLifecycle lifecycle;
  QList<LifecycleState> seen;
  QObject::connect(&lifecycle, &AppLifecycle::stateChanged, [&seen](LifecycleState s) { seen << s; });
  lifecycle.report(LifecycleState::resumed);
  lifecycle.report(LifecycleState::paused);
  lifecycle.report(LifecycleState::paused);
  lifecycle.report(LifecycleState::resumed);
  lifecycle.report(LifecycleState::detached);
  // Five reports give five signals, but not one each: the first paused is preceded by an inserted
  // hidden, and the repeated paused emits nothing. The way back to resumed and the step to
  // detached are direct.
  EXPECT_EQ(seen, (QList<LifecycleState>{LifecycleState::resumed, LifecycleState::hidden, LifecycleState::paused,
                                         LifecycleState::resumed, LifecycleState::detached}));
  EXPECT_FALSE(lifecycle.inForeground());
}

}  // namespace
