// The C ABI between the client and the native core library. Plain C types only; both the
// client's loader and every library that serves this interface (the real core and the test
// double) use these declarations.
#pragma once

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(_WIN32)
#define DIZ_EXPORT __declspec(dllexport)
#else
#define DIZ_EXPORT __attribute__((visibility("default")))
#endif

// Reply action codes: the first byte of every reply frame.
enum { DIZ_ACTION_SUCCESS = 0, DIZ_ACTION_ERROR = 1, DIZ_ACTION_CLOSE_STREAM = 2, DIZ_ACTION_PANIC = 3 };

// A synchronous reply: bytes owned by the library until diz_matrix_reply_free.
typedef struct DizReply {
  uint8_t* ptr;
  int32_t len;
} DizReply;

// The host's posting entry: the library calls it, from any of its threads, with the reply frame
// of the asynchronous call that was given `port`. The host copies the bytes before it returns.
typedef void (*DizPostFn)(int64_t port, const uint8_t* data, int32_t len);

// What the host hands the library besides the posting entry.
typedef struct DizHostInterface {
  uint32_t structSize;  // sizeof(DizHostInterface) as the host compiled it
  uint32_t abiVersion;  // DIZ_ABI_VERSION
} DizHostInterface;

#define DIZ_ABI_VERSION 1u

// Entry points, by role.
typedef int32_t (*DizContentHashFn)(void);
typedef uint8_t* (*DizBufferAllocFn)(int32_t capacity);
typedef uint8_t* (*DizBufferResizeFn)(uint8_t* ptr, int32_t oldCapacity, int32_t newCapacity);
typedef void (*DizDispatchAsyncFn)(int32_t functionId, int64_t port, uint8_t* buffer, int32_t capacity, int32_t length);
typedef DizReply (*DizDispatchSyncFn)(int32_t functionId, uint8_t* buffer, int32_t capacity, int32_t length);
typedef void (*DizReplyFreeFn)(DizReply reply);
typedef void (*DizStorePostFn)(DizPostFn post);
// Returns 0 when the library accepts the host interface.
typedef int32_t (*DizInitHostFn)(const DizHostInterface* host);
typedef void (*DizShutdownFn)(void);
typedef void (*DizRefCountFn)(uint64_t address);

#define DIZ_SYM_CONTENT_HASH "diz_matrix_content_hash"
#define DIZ_SYM_BUFFER_ALLOC "diz_matrix_buffer_alloc"
#define DIZ_SYM_BUFFER_RESIZE "diz_matrix_buffer_resize"
#define DIZ_SYM_DISPATCH_ASYNC "diz_matrix_dispatch_async"
#define DIZ_SYM_DISPATCH_SYNC "diz_matrix_dispatch_sync"
#define DIZ_SYM_REPLY_FREE "diz_matrix_reply_free"
#define DIZ_SYM_STORE_POST "diz_matrix_store_post_message"
#define DIZ_SYM_INIT_HOST "diz_matrix_init_host_interface"
#define DIZ_SYM_SHUTDOWN "diz_matrix_shutdown"
#define DIZ_SYM_INC_SESSION "diz_matrix_arc_increment_strong_count_DizSession"
#define DIZ_SYM_DEC_SESSION "diz_matrix_arc_decrement_strong_count_DizSession"
#define DIZ_SYM_INC_SPIEGEL "diz_matrix_arc_increment_strong_count_DizSpiegel"
#define DIZ_SYM_DEC_SPIEGEL "diz_matrix_arc_decrement_strong_count_DizSpiegel"

// Ownership: an argument buffer comes from diz_matrix_buffer_alloc/resize and belongs to the
// library from the moment it is dispatched. A handle address passed as an argument carries one
// strong reference that the library releases; a handle returned in a reply carries one strong
// reference that the client releases through the decrement entry point.

#ifdef __cplusplus
}
#endif
