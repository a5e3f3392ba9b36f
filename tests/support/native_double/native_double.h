/* Scripting entry points of the native test double (build/tests/double/libdiz_matrix.so).
 * Besides the ABI of diz_abi.h it exports these, for tests to resolve with dlsym or QLibrary.
 * The double answers each call from a per-operation queue of raw reply frames instead of
 * running anything. */
#pragma once

#include "diz_abi.h"

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Clears scripts, recorded calls, held and pending replies, increment counts; the content
 * hash goes back to the interface's own. */
DIZ_EXPORT void diz_double_reset(void);
DIZ_EXPORT void diz_double_set_content_hash(int32_t hash);

/* Queues `frame` (any bytes) as the reply to the next call of `functionId` (FIFO per id),
 * posted `delayMs` after the call on a background thread. A call without a script answers
 * action 1 "double: keine Antwort für Operation <id>". Synchronous calls take from the same
 * queue and ignore the delay. */
DIZ_EXPORT void diz_double_script(int32_t functionId, const uint8_t* frame, int32_t len, int32_t delayMs);

/* While hold is on, asynchronous replies are kept instead of posted; release posts the one
 * at `index` of the current held list (0 on success, -1 when there is none). */
DIZ_EXPORT void diz_double_set_hold(int32_t on);
DIZ_EXPORT int32_t diz_double_held_count(void);
DIZ_EXPORT int32_t diz_double_release(int32_t index);

/* Every call received, synchronous ones included, in order of arrival. call_args copies at
 * most `cap` argument bytes of call `i` to `out` and returns their full length (with
 * out == NULL just the length); -1 for an index with no call. */
DIZ_EXPORT int32_t diz_double_call_count(void);
DIZ_EXPORT int32_t diz_double_call_function(int32_t i);
DIZ_EXPORT int32_t diz_double_call_args(int32_t i, uint8_t* out, int32_t cap);
DIZ_EXPORT int32_t diz_double_call_buffer_capacity(int32_t i);

/* Handles: a new object of `kind` (0 session, 1 spiegel) with strong count 1, the reference a
 * scripted reply hands to the client. Each call's handle arguments are released as the real
 * library would. strong_count is 0 once the object is gone; increment_count is the number of
 * increments the client made on that address. */
DIZ_EXPORT uint64_t diz_double_new_handle(int32_t kind);
DIZ_EXPORT int32_t diz_double_strong_count(uint64_t address);
DIZ_EXPORT int32_t diz_double_increment_count(uint64_t address);

DIZ_EXPORT int32_t diz_double_reply_free_count(void);

#ifdef __cplusplus
}
#endif

#ifdef __cplusplus
// Every scripting entry point of the double as a table of function pointers, filled through a
// lookup (dlsym, QLibrary::resolve) so tests with and without Qt share one list.
#define DIZ_DOUBLE_ENTRY_POINTS(X)                       \
  X(reset, diz_double_reset)                             \
  X(setContentHash, diz_double_set_content_hash)         \
  X(scriptRaw, diz_double_script)                        \
  X(setHold, diz_double_set_hold)                        \
  X(heldCount, diz_double_held_count)                    \
  X(release, diz_double_release)                         \
  X(callCount, diz_double_call_count)                    \
  X(callFunction, diz_double_call_function)              \
  X(callArgsRaw, diz_double_call_args)                   \
  X(callBufferCapacity, diz_double_call_buffer_capacity) \
  X(newHandle, diz_double_new_handle)                    \
  X(strongCount, diz_double_strong_count)                \
  X(incrementCount, diz_double_increment_count)          \
  X(replyFreeCount, diz_double_reply_free_count)

// member and fn in these macros are names, which take no parentheses.
struct NativeDoubleApi {
#define DIZ_DOUBLE_API_MEMBER(member, fn) decltype(&fn) member = nullptr;  // NOLINT(bugprone-macro-parentheses)
  DIZ_DOUBLE_ENTRY_POINTS(DIZ_DOUBLE_API_MEMBER)
#undef DIZ_DOUBLE_API_MEMBER

  NativeDoubleApi() = default;
  // `lookup` takes a symbol name and returns its address or null.
  template <class Lookup>
  explicit NativeDoubleApi(const Lookup& lookup) {
    // NOLINTNEXTLINE(bugprone-macro-parentheses)
#define DIZ_DOUBLE_API_RESOLVE(member, fn) member = reinterpret_cast<decltype(&fn)>(lookup(#fn));
    DIZ_DOUBLE_ENTRY_POINTS(DIZ_DOUBLE_API_RESOLVE)
#undef DIZ_DOUBLE_API_RESOLVE
  }

  bool complete() const {
#define DIZ_DOUBLE_API_PRESENT(member, fn) &&member != nullptr  // NOLINT(bugprone-macro-parentheses)
    return true DIZ_DOUBLE_ENTRY_POINTS(DIZ_DOUBLE_API_PRESENT);
#undef DIZ_DOUBLE_API_PRESENT
  }
};
#endif
