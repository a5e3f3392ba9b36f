#pragma once

#include "backend/base/backend_clock.h"
#include "backend/base/detached_task.h"
#include "backend/base/one_shot.h"

#include <QCoroTask>

#include <chrono>
#include <exception>
#include <memory>
#include <optional>

namespace diz::backend {

// What a call that runs on by itself has answered, once it ended.
template <class T>
struct TimeLimitedCall {
  std::shared_ptr<OneShot> ended = std::make_shared<OneShot>();
  std::optional<T> answer;
  std::exception_ptr failure;
};

template <class T>
QCoro::Task<void> runTimeLimited(std::shared_ptr<TimeLimitedCall<T>> call, QCoro::Task<T> task) {
  try {
    call->answer = co_await std::move(task);
  } catch (...) {
    call->failure = std::current_exception();
  }
  call->ended->complete();
}

// Waits for the call at most `limit` on `clock`: its answer, its failure rethrown, or none when
// the limit passed first. The call itself runs on; only the wait ends.
template <class T>
QCoro::Task<std::optional<T>> awaitWithin(QCoro::Task<T> task, Clock clock, std::chrono::milliseconds limit) {
  const auto call = std::make_shared<TimeLimitedCall<T>>();
  startDetached(runTimeLimited(call, std::move(task)));
  const bool ended = co_await OneShot::wait(call->ended, std::move(clock), limit);
  if (!ended) co_return std::nullopt;
  if (call->failure) std::rethrow_exception(call->failure);
  co_return std::move(call->answer);
}

}  // namespace diz::backend
