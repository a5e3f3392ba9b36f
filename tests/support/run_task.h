#pragma once

// Runs a QCoro task to completion in a test, spinning the event loop, and returns its result or
// rethrows its exception. QCoro::waitFor does not return when the awaited task throws, so tests
// use this instead.

#include <QCoroTask>
#include <QTest>

#include <exception>
#include <optional>
#include <stdexcept>

namespace diz::testing {

template <class T>
T runTask(QCoro::Task<T>&& task, int timeoutMs = 10000) {
  std::conditional_t<std::is_void_v<T>, bool, std::optional<T>> result{};
  std::exception_ptr error;
  bool done = false;
  // clang-tidy 14 takes the coroutine's frame for a loop that uses t again.
  // NOLINTNEXTLINE(bugprone-use-after-move)
  auto watcher = [](QCoro::Task<T> t, auto& out, std::exception_ptr& err, bool& finished) -> QCoro::Task<void> {
    try {
      if constexpr (std::is_void_v<T>) {
        co_await std::move(t);
      } else {
        out = co_await std::move(t);
      }
    } catch (...) {
      err = std::current_exception();
    }
    finished = true;
  }(std::move(task), result, error, done);
  if (!done && !QTest::qWaitFor([&] { return done; }, timeoutMs)) {
    throw std::runtime_error("the task did not finish in time");
  }
  if (error) std::rethrow_exception(error);
  if constexpr (!std::is_void_v<T>) return std::move(*result);
}

}  // namespace diz::testing
