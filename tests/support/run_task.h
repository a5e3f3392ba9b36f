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

// A task started by the test, which the test lets run while it acts (or waits for with
// runTask). Its outcome is on the heap and shared with the task: a task that outlives the test's
// wait still has somewhere to put its result, long after the waiting frame is gone.
template <class T>
class StartedTask {
 public:
  explicit StartedTask(QCoro::Task<T> task) {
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
    }(std::move(task), m_outcome);
  }

  bool done() const { return m_outcome->done; }
  // Spins the event loop until the task ended or `timeoutMs` passed; answers whether it ended.
  bool finish(int timeoutMs = 10000) const {
    return m_outcome->done || QTest::qWaitFor([out = m_outcome] { return out->done; }, timeoutMs);
  }
  std::exception_ptr error() const { return m_outcome->error; }
  // The result once it ended without an error (none before).
  auto result() const { return m_outcome->result; }
  // Moves the result out; only after it ended without an error.
  T take() {
    if constexpr (!std::is_void_v<T>) return std::move(*m_outcome->result);
  }

 private:
  struct Outcome {
    std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
    std::exception_ptr error;
    bool done = false;
  };
  std::shared_ptr<Outcome> m_outcome = std::make_shared<Outcome>();
};

template <class T>
T runTask(QCoro::Task<T>&& task, int timeoutMs = 10000) {
  StartedTask<T> started(std::move(task));
  if (!started.finish(timeoutMs)) {
    const std::string text = "runTask: the task did not finish within " + std::to_string(timeoutMs) + " ms";
#ifndef DIZ_RUN_TASK_WITHOUT_GTEST
    // A failure of its own, whatever the caller expects of the exception.
    ADD_FAILURE() << text;
#endif
    throw TaskTimedOut(text);
  }
  if (started.error()) std::rethrow_exception(started.error());
  return started.take();
}

}  // namespace diz::testing
