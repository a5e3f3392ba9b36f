/*
 * Lets an action race against a limit that counts only while the app is in the foreground. A
 * shared timer beats as long as at least one wait listens; foregroundTimeout adds up those beats
 * while runInto awaits the action. Whichever side completes the shared OneShot first decides the
 * outcome, and the other finds it done and leaves it alone.
 */
#include "app/start/foreground_timeout.h"

#include "backend/base/detached_task.h"
#include "backend/base/one_shot.h"

#include <QCoroSignal>
#include <QTimer>

#include <memory>

namespace diz::app {

namespace {

class TimerTicks : public StepTicks {
 public:
  TimerTicks() {
    m_timer.setInterval(kTick);
    connect(&m_timer, &QTimer::timeout, this, &StepTicks::beat);
  }
  void acquire() override {
    StepTicks::acquire();
    // Starting a running timer would restart its interval, and each new wait would then delay the
    // next beat of those already counting.
    if (!m_timer.isActive()) m_timer.start();
  }
  void release() override {
    StepTicks::release();
    // With two waits open, the first release leaves one listener and the timer goes on; the second
    // one stops it.
    if (listeners() == 0) m_timer.stop();
  }

 private:
  QTimer m_timer;
};

// Shared by the waiting coroutine and runInto, so an action that ends after the limit still finds
// a live object to look at.
struct Race {
  std::shared_ptr<backend::OneShot> settled = std::make_shared<backend::OneShot>();
  std::exception_ptr error;
  std::chrono::milliseconds counted{0};
  bool timedOut = false;
};

// Listening to the beat for as long as the wait lasts, also when the wait is dropped.
class Listening {
 public:
  explicit Listening(StepTicks& ticks) : m_ticks(ticks) { m_ticks.acquire(); }
  ~Listening() { m_ticks.release(); }
  Listening(const Listening&) = delete;
  Listening& operator=(const Listening&) = delete;

 private:
  StepTicks& m_ticks;
};

// Runs detached, so the action's exception is kept and handed over through the race instead of
// being thrown here. error is set before complete(), because that wakes the waiter that reads it.
QCoro::Task<void> runInto(std::shared_ptr<Race> race, QCoro::Task<void> action) {
  std::exception_ptr error;
  try {
    co_await std::move(action);
  } catch (...) {
    error = std::current_exception();
  }
  if (race->settled->isDone()) co_return;
  race->error = error;
  race->settled->complete();
}

}  // namespace

StepTicks& StepTicks::system() {
  // Never deleted, so the timer is not torn down among the static objects at exit.
  static TimerTicks* const ticks = new TimerTicks;
  return *ticks;
}

ForegroundTimeoutError::ForegroundTimeoutError(const QString& stepName, std::chrono::milliseconds limit)
    : DizError(QStringLiteral("Zeitlimit von %1 ms für %2 überschritten").arg(limit.count()).arg(stepName)),
      m_limit(limit) {}

// lifecycle and ticks are held by reference and must outlive the wait. A QCoro task starts when it
// is created, so the action has already run up to its first suspension before the counting begins.
QCoro::Task<void> foregroundTimeout(QString stepName, std::chrono::milliseconds limit, QCoro::Task<void> action,
                                    StepTicks& ticks, const AppLifecycle& lifecycle) {
  const auto race = std::make_shared<Race>();
  backend::OneShot* settled = race->settled.get();
  const Listening listening(ticks);
  // The race owns `settled`, the connection's context, so the beat never outlives it.
  Race* const state = race.get();
  const QMetaObject::Connection beat =
      QObject::connect(&ticks, &StepTicks::tick, settled, [state, settled, &lifecycle, limit] {
        if (settled->isDone() || !lifecycle.inForeground()) return;
        state->counted += StepTicks::kTick;
        // The limit is effectively rounded up to whole beats: 600 ms is passed at the third
        // counted one, 250, 500, 750.
        if (state->counted < limit) return;
        state->timedOut = true;
        settled->complete();
      });
  backend::startDetached(runInto(race, std::move(action)));
  // An action that is already finished completes the race inside startDetached; waiting for the
  // signal after that would never end.
  if (!settled->isDone()) co_await qCoro(settled, &backend::OneShot::done);
  // After a timeout the running action still holds the race, so the connection would go on beating
  // if it were not cut here.
  QObject::disconnect(beat);
  if (race->timedOut) throw ForegroundTimeoutError(stepName, limit);
  if (race->error) std::rethrow_exception(race->error);
}

}  // namespace diz::app

#include "moc_foreground_timeout.cpp"  // NOLINT(bugprone-suspicious-include): moc output
