#pragma once

#include <QVariant>

#include <coroutine>
#include <optional>
#include <utility>

namespace diz::boardlists {

// The answer a flow waits for while one of its screen's dialogs asks: a value, or nothing when
// the dialog is cancelled or its holder goes (then nothing of the holder may be touched after the
// wait resumed). One wait at a time.
class PendingDialog {
 public:
  PendingDialog() = default;
  ~PendingDialog() { answer(std::nullopt); }
  PendingDialog(const PendingDialog&) = delete;
  PendingDialog& operator=(const PendingDialog&) = delete;

  struct Wait {
    PendingDialog* pending;
    std::optional<QVariant> value;
    std::coroutine_handle<> waiting;
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) {
      waiting = handle;
      pending->m_waiting = this;
    }
    std::optional<QVariant> await_resume() const { return value; }
  };

  Wait wait() { return Wait{this, std::nullopt, {}}; }
  bool waiting() const { return m_waiting != nullptr; }
  // Resumes the wait under way, if there is one.
  void answer(std::optional<QVariant> value) {
    Wait* waiting = std::exchange(m_waiting, nullptr);
    if (!waiting) return;
    waiting->value = std::move(value);
    waiting->waiting.resume();
  }

 private:
  Wait* m_waiting = nullptr;
};

}  // namespace diz::boardlists
