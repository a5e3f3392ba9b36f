#pragma once

#include <coroutine>
#include <optional>
#include <utility>

namespace diz::avatar {

// The answer a coroutine waits for while a dialog or a screen is open: `answer` resumes it at
// once, and so does the end of the holder (with none). One wait at a time.
template <typename T>
class PendingValue {
 public:
  PendingValue() = default;
  ~PendingValue() { answer(std::nullopt); }
  PendingValue(const PendingValue&) = delete;
  PendingValue& operator=(const PendingValue&) = delete;

  struct Wait {
    PendingValue* pending;
    std::optional<T> value;
    std::coroutine_handle<> waiting;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
      waiting = handle;
      pending->m_waiting = this;
    }
    std::optional<T> await_resume() noexcept { return std::move(value); }
  };

  // Awaited once; nothing of the holder may be touched after it resumed.
  Wait wait() { return Wait{this, std::nullopt, {}}; }
  bool waiting() const { return m_waiting != nullptr; }
  // Resumes the wait under way, if there is one.
  void answer(std::optional<T> value) {
    Wait* waiting = std::exchange(m_waiting, nullptr);
    if (!waiting) return;
    waiting->value = std::move(value);
    waiting->waiting.resume();
  }

 private:
  Wait* m_waiting = nullptr;
};

}  // namespace diz::avatar
