// Up while a runtime shuts down. Shutting down waits for the workers, so every network wait of
// the library (a transfer, a rate-limit wait) ends as soon as it sees this, instead of holding
// the process's exit until a slow server answers.
#pragma once

#include <functional>

namespace diz::native {

bool runtimeStopping();

// A wait on a condition of the library's own (a long poll for changed summaries or timeline
// windows) is no network wait: it asks to be woken when a runtime begins to stop. The wake runs
// on the stopping thread after the flag is up, once per stop, while this object lives; it must
// take the waiter's lock before notifying, so a waiter between its check and its sleep is not
// missed.
class StopWake {
 public:
  explicit StopWake(std::function<void()> wake);
  ~StopWake();
  StopWake(const StopWake&) = delete;
  StopWake& operator=(const StopWake&) = delete;

 private:
  friend class StoppingScope;
  std::function<void()> m_wake;
};

// Raises the flag for its lifetime and wakes every registered StopWake.
class StoppingScope {
 public:
  StoppingScope();
  ~StoppingScope();
  StoppingScope(const StoppingScope&) = delete;
  StoppingScope& operator=(const StoppingScope&) = delete;
};

}  // namespace diz::native
