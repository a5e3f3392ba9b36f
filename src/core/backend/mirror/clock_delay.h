#pragma once

#include "backend/base/backend_clock.h"

#include <QObject>

#include <chrono>
#include <coroutine>

namespace diz::backend {

// co_await clockDelay(clock, 3s, context): resumes after the delay on the clock, unless
// `context` is gone by then (then the waiting frame is never resumed, like any parked caller of
// a gone object).
struct ClockDelay {
  const Clock& clock;
  std::chrono::milliseconds delay;
  QObject* context;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> waiting) const {
    clock.callLater(delay, context, [waiting] { waiting.resume(); });
  }
  void await_resume() const noexcept {}
};

inline ClockDelay clockDelay(const Clock& clock, std::chrono::milliseconds delay, QObject* context) {
  return ClockDelay{clock, delay, context};
}

}  // namespace diz::backend
