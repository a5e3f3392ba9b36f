/*
 * Creates the runtime and registers the operation handlers before the caller receives it.
 */
#include "operation_handlers.h"
#include "runtime/native_runtime.h"

namespace diz::native {

NativeRuntime* createLibraryRuntime() {
  auto* runtime = new NativeRuntime();
  registerOperationHandlers(runtime->dispatcher());
  return runtime;
}

}  // namespace diz::native
