// Up while a runtime shuts down. Shutting down waits for the workers, so every network wait of
// the library (a transfer, a rate-limit wait) ends as soon as it sees this, instead of holding
// the process's exit until a slow server answers.
#pragma once

namespace diz::native {

bool runtimeStopping();

// Raises the flag for its lifetime.
class StoppingScope {
 public:
  StoppingScope();
  ~StoppingScope();
  StoppingScope(const StoppingScope&) = delete;
  StoppingScope& operator=(const StoppingScope&) = delete;
};

}  // namespace diz::native
