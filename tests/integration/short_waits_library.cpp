// The core library as the product builds it, except that a sync gives up on a held answer 300 ms
// after its long poll instead of 30 s: a sync time-out shows through the bridge at once.
#include "operation_handlers.h"
#include "runtime/native_runtime.h"

#include <chrono>

namespace diz::native {

NativeRuntime* createLibraryRuntime() {
  SyncTuning sync;
  sync.transferSlack = std::chrono::milliseconds(300);
  auto* runtime = new NativeRuntime();
  registerOperationHandlers(runtime->dispatcher(), sync);
  return runtime;
}

}  // namespace diz::native
