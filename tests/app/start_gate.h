#pragma once

// A start sequence that the test finishes by hand: each run stays pending until succeed() or
// fail(), which resume every waiting run at once, without an event loop.

#include "app/startup_root.h"

#include <QCoroTask>

#include <coroutine>
#include <exception>
#include <vector>

namespace diz::testing {

class StartGate {
 public:
  app::StartupRoot::StartFunction function() {
    return [this] { return run(); };
  }

  int calls() const { return m_calls; }
  void succeed() { open(nullptr); }
  template <class Error>
  void fail(Error error) {
    open(std::make_exception_ptr(std::move(error)));
  }

 private:
  struct Wait {
    StartGate* gate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) { gate->m_waiting.push_back(waiting); }
    void await_resume() const noexcept {}
  };

  QCoro::Task<app::StartupResult> run() {
    ++m_calls;
    co_await Wait{this};
    if (m_error) std::rethrow_exception(m_error);
    co_return app::StartupResult{};
  }

  void open(std::exception_ptr error) {
    m_error = std::move(error);
    std::vector<std::coroutine_handle<>> waiting;
    waiting.swap(m_waiting);
    for (std::coroutine_handle<> handle : waiting) handle.resume();
  }

  int m_calls = 0;
  std::exception_ptr m_error;
  std::vector<std::coroutine_handle<>> m_waiting;
};

}  // namespace diz::testing
