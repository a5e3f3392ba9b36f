#pragma once

// Holds the coroutine that awaits it until open() resumes it, without an event loop.

#include <coroutine>
#include <utility>

namespace diz::testing {

class CoroutineGate {
 public:
  struct Wait {
    CoroutineGate* gate;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting) { gate->m_waiting = waiting; }
    void await_resume() const noexcept {}
  };

  Wait wait() { return Wait{this}; }
  bool isWaiting() const { return bool(m_waiting); }
  void open() { std::exchange(m_waiting, nullptr).resume(); }

 private:
  std::coroutine_handle<> m_waiting;
};

}  // namespace diz::testing
