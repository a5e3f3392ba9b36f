/*
 * Runs start steps under a time limit and turns their failures into StartupStepError carrying the
 * step's name. A single step passes its failure to the caller, while the background list logs it
 * and goes on. The clock, the ticks and the lifecycle can be replaced through StepTiming.
 */
#include "app/start/start_steps.h"

#include "app/startup_step_error.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QCoroSignal>
#include <QElapsedTimer>

#include <memory>

namespace diz::app {

namespace {

qint64 systemElapsedMs() {
  // Started once, at the first call; the readings have meaning only as differences.
  static const QElapsedTimer started = [] {
    QElapsedTimer timer;
    timer.start();
    return timer;
  }();
  return started.elapsed();
}

QString timeoutMessage(std::chrono::milliseconds limit) {
  // Whole seconds, cut off rather than rounded: a limit of 1500 ms reads as "1s".
  return QStringLiteral("Zeitüberschreitung nach ") +
         QString::number(std::chrono::duration_cast<std::chrono::seconds>(limit).count()) + QLatin1Char('s');
}

QCoro::Task<void> runAction(StepAction action) {
  // An empty action completes at once, so its step succeeds.
  if (action) co_await action();
}

}  // namespace

QCoro::Task<void> runStartupStep(QString name, StepAction action, std::chrono::milliseconds limit, StepTiming timing) {
  StepTicks& ticks = timing.ticks ? *timing.ticks : StepTicks::system();
  // Without the app's lifecycle the step counts in the foreground throughout.
  const AppLifecycle unreported;
  const AppLifecycle& lifecycle = timing.lifecycle ? *timing.lifecycle : unreported;
  const std::function<qint64()> elapsed = timing.elapsedMs ? timing.elapsedMs : systemElapsedMs;
  const qint64 startedAt = elapsed();
  try {
    co_await foregroundTimeout(name, limit, runAction(std::move(action)), ticks, lifecycle);
  } catch (const ForegroundTimeoutError&) {
    throw StartupStepError(name, timeoutMessage(limit));
  } catch (const StartupStepError&) {
    // Passed on unchanged, so a nested step's own name and message survive; the handler below
    // would wrap it under the outer name.
    throw;
  } catch (...) {
    throw StartupStepError(name, backend::errorText(std::current_exception()));
  }
  const qint64 ms = elapsed() - startedAt;
  // Reached only after success: 49 ms stays silent, 50 ms is noted.
  if (ms >= 50) {
    log::DebugLog::instance().note(QStringLiteral("Start: ") + name + QLatin1Char(' ') + QString::number(ms) +
                                   QStringLiteral(" ms"));
  }
}

QCoro::Task<void> runBackgroundStartupSteps(QList<StartStep> steps, StepTiming timing) {
  for (StartStep& step : steps) {
    try {
      // The action is moved out, so each list entry can run only once; the name stays for the log
      // line below.
      co_await runStartupStep(step.name, std::move(step.action), step.limit, timing);
    } catch (...) {
      log::devLog(QStringLiteral("Startup"),
                  backend::errorText(std::current_exception()) + QStringLiteral(" — weiter ohne ") + step.name);
    }
  }
}

QCoro::Task<void> yieldOnce() {
  const auto turn = std::make_shared<backend::OneShot>();
  // Queued, so the completion runs only when control is back in the event loop, after the await
  // below has begun.
  QMetaObject::invokeMethod(
      turn.get(), [shot = turn.get()] { shot->complete(); }, Qt::QueuedConnection);
  co_await qCoro(turn.get(), &backend::OneShot::done);
}

}  // namespace diz::app
