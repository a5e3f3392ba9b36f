#pragma once

// Runs a QCoro task to completion in a test, spinning the event loop, and returns its result or
// rethrows its exception. QCoro::waitFor does not return when the awaited task throws, so tests
// use this instead. A task that does not finish in time fails the running GoogleTest test
// (benchmarks, which have none, define DIZ_RUN_TASK_WITHOUT_GTEST and only get the exception).

#include <QCoroTask>
#include <QTest>

#ifndef DIZ_RUN_TASK_WITHOUT_GTEST
#include <gtest/gtest.h>
#endif

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace diz::testing {

// Thrown by runTask when the task did not finish in time.
class TaskTimedOut : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
T runTask(QCoro::Task<T>&& task, int timeoutMs = 10000) {
  // On the heap and shared with the task: a task that outlives its time-out still has somewhere
  // to put its result, long after this frame is gone.
  struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr error;
    bool done = false;
  };
  const auto outcome = std::make_shared<Outcome>();
  [](QCoro::Task<T> t, std::shared_ptr<Outcome> out) -> QCoro::Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(t);
      } else {
        out->result = co_await std::move(t);
      }
    } catch (...) {
      out->error = std::current_exception();
    }
    out->done = true;
  }(std::move(task), outcome);
  if (!outcome->done && !QTest::qWaitFor([&] { return outcome->done; }, timeoutMs)) {
    const std::string text = "runTask: the task did not finish within " + std::to_string(timeoutMs) + " ms";
#ifndef DIZ_RUN_TASK_WITHOUT_GTEST
    // A failure of its own, whatever the caller expects of the exception.
    ADD_FAILURE() << text;
#endif
    throw TaskTimedOut(text);
  }
  if (outcome->error) std::rethrow_exception(outcome->error);
  if constexpr (!std::is_void_v<T>) return std::move(*outcome->result);
}

}  // namespace diz::testing
