#pragma once

#include <coroutine>
#include <utility>

namespace diz::ui {

// The yes or no a coroutine waits for while a dialog asks: `answer` resumes it at once, and so
// does the end of the holder (with no). One wait at a time.
class PendingAnswer {
 public:
  PendingAnswer() = default;
  ~PendingAnswer() { answer(false); }
  PendingAnswer(const PendingAnswer&) = delete;
  PendingAnswer& operator=(const PendingAnswer&) = delete;

  struct Wait {
    PendingAnswer* pending;
    bool yes = false;
    std::coroutine_handle<> waiting;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
      waiting = handle;
      pending->m_waiting = this;
    }
    bool await_resume() const noexcept { return yes; }
  };

  // Awaited once; nothing of the holder may be touched after it resumed.
  Wait wait() { return Wait{this, false, {}}; }
  // Resumes the wait under way, if there is one.
  void answer(bool yes) {
    Wait* waiting = std::exchange(m_waiting, nullptr);
    if (!waiting) return;
    waiting->yes = yes;
    waiting->waiting.resume();
  }

 private:
  Wait* m_waiting = nullptr;
};

}  // namespace diz::ui
