#pragma once

#include "app/start/app_lifecycle.h"
#include "base/diz_error.h"

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>

namespace diz::app {

// The 250 ms beat that start-step limits count in. The app's runs on a Qt timer while anyone
// counts; tests use the plain one and beat it by hand.
class StepTicks : public QObject {
  Q_OBJECT

 public:
  static constexpr std::chrono::milliseconds kTick{250};

  using QObject::QObject;
  // The app's: a timer that runs only while a limit counts.
  static StepTicks& system();

  // A counter starts and ends listening through these.
  virtual void acquire() { ++m_listeners; }
  virtual void release() { --m_listeners; }
  int listeners() const { return m_listeners; }

  // One beat to every listener.
  void beat() { emit tick(); }

 signals:
  void tick();

 private:
  int m_listeners = 0;
};

// The limit ran out: the text names the step and the limit.
class ForegroundTimeoutError : public DizError {
 public:
  ForegroundTimeoutError(const QString& stepName, std::chrono::milliseconds limit);
  std::chrono::milliseconds limit() const { return m_limit; }

 private:
  std::chrono::milliseconds m_limit;
};

// The action's outcome, or a ForegroundTimeoutError once `limit` has passed in ticks that came
// while `lifecycle` was in the foreground; a late outcome of the action is dropped.
QCoro::Task<void> foregroundTimeout(QString stepName, std::chrono::milliseconds limit, QCoro::Task<void> action,
                                    StepTicks& ticks, const AppLifecycle& lifecycle);

}  // namespace diz::app
