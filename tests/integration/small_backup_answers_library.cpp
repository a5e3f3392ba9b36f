// The core library as the product builds it, except that one answer of the key backup's keys
// may weigh only 8 KiB instead of 16 MiB: a backup of a dozen sessions is already too large to
// fetch at once and is fetched room by room.
#include "operation_handlers.h"
#include "runtime/native_runtime.h"

namespace diz::native {

NativeRuntime* createLibraryRuntime() {
  crypto::BackupTuning backup;
  backup.keysAnswerBytes = std::size_t{8} << 10;
  auto* runtime = new NativeRuntime();
  registerOperationHandlers(runtime->dispatcher(), SyncTuning{}, backup);
  return runtime;
}

}  // namespace diz::native
