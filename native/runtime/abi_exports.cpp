// The C entry points of diz_abi.h, compiled into each library that serves the interface (so
// they are its own exported symbols) and forwarded to that library's runtime. Nothing may
// throw across them.
#include "diz_abi.h"
#include "runtime/native_runtime.h"

#include <atomic>

using diz::native::libraryRuntime;
using diz::native::NativeRuntime;

namespace {

// Null until libraryRuntime() has first run. This lets the unload code see whether there is
// anything to stop.
std::atomic<NativeRuntime*> g_runtime{nullptr};

// Stops the workers before the library's code goes away (dlclose or process end).
struct ShutdownAtUnload {
  ShutdownAtUnload() = default;
  ShutdownAtUnload(const ShutdownAtUnload&) = delete;
  ShutdownAtUnload& operator=(const ShutdownAtUnload&) = delete;
  ~ShutdownAtUnload() {
    // Reads the pointer and does not call libraryRuntime(), which would create a runtime during
    // unload merely to shut it down.
    if (NativeRuntime* runtime = g_runtime.load()) runtime->shutdown();
  }
};
const ShutdownAtUnload g_shutdownAtUnload;

}  // namespace

namespace diz::native {

NativeRuntime& libraryRuntime() {
  // The language runs this initialiser once, even when several threads make the first call
  // together; the others wait for it. Holding a pointer means no runtime destructor runs at
  // process end, so stopping is left to shutdown().
  static NativeRuntime* runtime = [] {
    NativeRuntime* made = createLibraryRuntime();
    // Published only after creation has returned, so the unload code never sees a half-made
    // runtime.
    g_runtime.store(made);
    return made;
  }();
  return *runtime;
}

}  // namespace diz::native

extern "C" {

#ifndef DIZ_ABI_WITHOUT_CONTENT_HASH
// As on the other entry points, noexcept ends the process if an exception gets this far, instead
// of unwinding into a C caller.
DIZ_EXPORT int32_t diz_matrix_content_hash(void) noexcept { return libraryRuntime().contentHash(); }
#endif

// Does not go through libraryRuntime(), so this call does not itself create the runtime. The block
// must come from the malloc family, because ArgumentBuffer releases it with std::free.
DIZ_EXPORT uint8_t* diz_matrix_buffer_alloc(int32_t capacity) noexcept { return NativeRuntime::bufferAlloc(capacity); }

DIZ_EXPORT uint8_t* diz_matrix_buffer_resize(uint8_t* ptr, int32_t oldCapacity, int32_t newCapacity) noexcept {
  return NativeRuntime::bufferResize(ptr, oldCapacity, newCapacity);
}

// The caller gives up the buffer here and must not touch or free it afterwards. Capacity is the
// size of the block, length the part that holds arguments.
DIZ_EXPORT void diz_matrix_dispatch_async(int32_t functionId, int64_t port, uint8_t* buffer, int32_t capacity,
                                          int32_t length) noexcept {
  libraryRuntime().dispatchAsync(functionId, port, buffer, capacity, length);
}

// The argument buffer is given up here too; the reply's memory goes back through
// diz_matrix_reply_free.
DIZ_EXPORT DizReply diz_matrix_dispatch_sync(int32_t functionId, uint8_t* buffer, int32_t capacity,
                                             int32_t length) noexcept {
  return libraryRuntime().dispatchSync(functionId, buffer, capacity, length);
}

DIZ_EXPORT void diz_matrix_reply_free(DizReply reply) noexcept { libraryRuntime().replyFree(reply); }

DIZ_EXPORT void diz_matrix_store_post_message(DizPostFn post) noexcept { libraryRuntime().storePost(post); }

DIZ_EXPORT int32_t diz_matrix_init_host_interface(const DizHostInterface* host) noexcept {
  return libraryRuntime().initHost(host);
}

// The unload destructor calls shutdown() as well, so the runtime must bear being shut down twice.
DIZ_EXPORT void diz_matrix_shutdown(void) noexcept { libraryRuntime().shutdown(); }

// Both handle types share one count path: the runtime gets the address alone, without the type
// named in the export.
DIZ_EXPORT void diz_matrix_arc_increment_strong_count_DizSession(uint64_t address) noexcept {
  libraryRuntime().incrementStrong(address);
}

DIZ_EXPORT void diz_matrix_arc_decrement_strong_count_DizSession(uint64_t address) noexcept {
  libraryRuntime().decrementStrong(address);
}

DIZ_EXPORT void diz_matrix_arc_increment_strong_count_DizSpiegel(uint64_t address) noexcept {
  libraryRuntime().incrementStrong(address);
}

DIZ_EXPORT void diz_matrix_arc_decrement_strong_count_DizSpiegel(uint64_t address) noexcept {
  libraryRuntime().decrementStrong(address);
}

}  // extern "C"
