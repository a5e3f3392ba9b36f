// The double's scripting entry points and the runtime behind its ABI.
#include "native_double.h"

#include "double_runtime.h"
#include "runtime/live_objects.h"

using diz::native::DoubleRuntime;
using diz::native::LiveObjects;

namespace diz::native {

// Makes the double the runtime behind the ABI, in place of one that runs real operations.
NativeRuntime* createLibraryRuntime() { return new DoubleRuntime(); }

}  // namespace diz::native

namespace {
// The unchecked downcast relies on the library runtime being the object created by
// createLibraryRuntime() above. If that factory returned another type, every entry point below
// would be undefined behaviour.
DoubleRuntime& runtime() { return static_cast<DoubleRuntime&>(diz::native::libraryRuntime()); }
}  // namespace

extern "C" {

void diz_double_reset(void) { runtime().reset(); }

void diz_double_set_content_hash(int32_t hash) { runtime().setContentHash(hash); }

void diz_double_script(int32_t functionId, const uint8_t* frame, int32_t len, int32_t delayMs) {
  runtime().script(functionId, frame, len, delayMs);
}

// Any non-zero value switches hold on; C callers have no bool here.
void diz_double_set_hold(int32_t on) { runtime().setHold(on != 0); }

int32_t diz_double_held_count(void) { return runtime().heldCount(); }

int32_t diz_double_release(int32_t index) { return runtime().release(index); }

int32_t diz_double_call_count(void) { return runtime().callCount(); }

int32_t diz_double_call_function(int32_t i) { return runtime().callFunction(i); }

int32_t diz_double_call_args(int32_t i, uint8_t* out, int32_t cap) { return runtime().callArguments(i, out, cap); }

int32_t diz_double_call_buffer_capacity(int32_t i) { return runtime().callBufferCapacity(i); }

// The caller owns the one reference of the new object until a scripted reply passes it to the
// client.
uint64_t diz_double_new_handle(int32_t kind) { return runtime().newHandle(kind); }

// Asks the table of live objects instead of the runtime, so the answer reflects increments and
// releases from both sides, whereas the increment count below covers the client's increments
// alone.
int32_t diz_double_strong_count(uint64_t address) { return LiveObjects::strongCountAt(address); }

int32_t diz_double_increment_count(uint64_t address) { return runtime().incrementCount(address); }

int32_t diz_double_reply_free_count(void) { return runtime().replyFreeCount(); }

}  // extern "C"
