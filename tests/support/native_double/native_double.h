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

#define DIZ_DOUBLE_SYM_RESET "diz_double_reset"
#define DIZ_DOUBLE_SYM_SET_CONTENT_HASH "diz_double_set_content_hash"
#define DIZ_DOUBLE_SYM_SCRIPT "diz_double_script"
#define DIZ_DOUBLE_SYM_SET_HOLD "diz_double_set_hold"
#define DIZ_DOUBLE_SYM_HELD_COUNT "diz_double_held_count"
#define DIZ_DOUBLE_SYM_RELEASE "diz_double_release"
#define DIZ_DOUBLE_SYM_CALL_COUNT "diz_double_call_count"
#define DIZ_DOUBLE_SYM_CALL_FUNCTION "diz_double_call_function"
#define DIZ_DOUBLE_SYM_CALL_ARGS "diz_double_call_args"
#define DIZ_DOUBLE_SYM_CALL_BUFFER_CAPACITY "diz_double_call_buffer_capacity"
#define DIZ_DOUBLE_SYM_NEW_HANDLE "diz_double_new_handle"
#define DIZ_DOUBLE_SYM_STRONG_COUNT "diz_double_strong_count"
#define DIZ_DOUBLE_SYM_INCREMENT_COUNT "diz_double_increment_count"
#define DIZ_DOUBLE_SYM_REPLY_FREE_COUNT "diz_double_reply_free_count"

#ifdef __cplusplus
}
#endif
