#pragma once

#include "app/start/app_lifecycle.h"
#include "app/start/foreground_timeout.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace diz::app {

using StepAction = std::function<QCoro::Task<void>()>;

inline constexpr std::chrono::milliseconds kDefaultStepLimit{15000};

struct StartStep {
  QString name;
  StepAction action;
  std::chrono::milliseconds limit = kDefaultStepLimit;
};

// What the steps count their limits in, and the wall clock their notes read.
struct StepTiming {
  StepTicks* ticks = nullptr;               // null: StepTicks::system()
  const AppLifecycle* lifecycle = nullptr;  // null: in the foreground throughout
  std::function<qint64()> elapsedMs;        // a monotonic clock in ms; empty: the system's
};

// Runs the action under its limit, counted only in the foreground. A step of 50 ms or more
// leaves the note "Start: <name> <ms> ms" in the DebugLog. Fails with StartupStepError: on the
// limit with "Zeitüberschreitung nach <s>s", else with the failure's text.
QCoro::Task<void> runStartupStep(QString name, StepAction action, std::chrono::milliseconds limit,
                                 StepTiming timing = {});

// Runs the steps one after the other; a failed one is logged ("[Startup] <error> — weiter ohne
// <name>") and the next runs. Never fails.
QCoro::Task<void> runBackgroundStartupSteps(QList<StartStep> steps, StepTiming timing = {});

// Lets other waiting work run once.
QCoro::Task<void> yieldOnce();

}  // namespace diz::app
