#include "runtime/runtime_stopping.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <utility>
#include <vector>

namespace diz::native {

namespace {
// A count, not a flag: runtimes of one process (tests) may stop at the same time.
std::atomic<int> g_stopping{0};

// Never destroyed: the runtime stops from an exit handler, and objects holding a wake may go
// after the process's statics.
std::mutex& wakesMutex() {
  static auto* mutex = new std::mutex;
  return *mutex;
}

std::vector<StopWake*>& wakes() {
  static auto* all = new std::vector<StopWake*>;
  return *all;
}
}  // namespace

bool runtimeStopping() { return g_stopping.load() > 0; }

StopWake::StopWake(std::function<void()> wake) : m_wake(std::move(wake)) {
  const std::lock_guard lock(wakesMutex());
  wakes().push_back(this);
}

StopWake::~StopWake() {
  const std::lock_guard lock(wakesMutex());
  auto& all = wakes();
  all.erase(std::remove(all.begin(), all.end(), this), all.end());
}

StoppingScope::StoppingScope() {
  ++g_stopping;
  // Under the registry's lock: a wake's owner cannot go away while it runs.
  const std::lock_guard lock(wakesMutex());
  for (StopWake* wake : wakes()) wake->m_wake();
}

StoppingScope::~StoppingScope() { --g_stopping; }

}  // namespace diz::native
