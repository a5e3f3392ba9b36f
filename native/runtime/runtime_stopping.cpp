#include "runtime/runtime_stopping.h"

#include <atomic>

namespace diz::native {

namespace {
// A count, not a flag: runtimes of one process (tests) may stop at the same time.
std::atomic<int> g_stopping{0};
}  // namespace

bool runtimeStopping() { return g_stopping.load() > 0; }

StoppingScope::StoppingScope() { ++g_stopping; }

StoppingScope::~StoppingScope() { --g_stopping; }

}  // namespace diz::native
