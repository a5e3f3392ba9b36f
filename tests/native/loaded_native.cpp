/*
 * Opens a library by path, resolves its C entry points into function pointers and wraps the raw
 * dispatch calls. The constructor does the resolving; start() must follow before asynchronous
 * calls, since it registers the collector that receives their replies. Arguments travel in a
 * buffer from the library's allocator, which the library takes over on dispatch, so neither
 * wrapper frees it.
 */
#include "loaded_native.h"

#include "reply_collector.h"

#include <dlfcn.h>
#include <cstring>

namespace diz::testing {

LoadedNative::LoadedNative(const std::string& path) {
  // RTLD_NOW makes an unresolved function fail here instead of at its first call; RTLD_LOCAL keeps
  // the library's symbols from satisfying lookups of libraries loaded later.
  m_handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!m_handle) {
    m_error = dlerror();
    return;
  }
  // A missing symbol leaves its pointer null and does not set m_error.
  contentHash = entry<DizContentHashFn>(DIZ_SYM_CONTENT_HASH);
  bufferAlloc = entry<DizBufferAllocFn>(DIZ_SYM_BUFFER_ALLOC);
  bufferResize = entry<DizBufferResizeFn>(DIZ_SYM_BUFFER_RESIZE);
  dispatchAsyncRaw = entry<DizDispatchAsyncFn>(DIZ_SYM_DISPATCH_ASYNC);
  dispatchSyncRaw = entry<DizDispatchSyncFn>(DIZ_SYM_DISPATCH_SYNC);
  replyFree = entry<DizReplyFreeFn>(DIZ_SYM_REPLY_FREE);
  storePost = entry<DizStorePostFn>(DIZ_SYM_STORE_POST);
  initHost = entry<DizInitHostFn>(DIZ_SYM_INIT_HOST);
  shutdown = entry<DizShutdownFn>(DIZ_SYM_SHUTDOWN);
  incrementSession = entry<DizRefCountFn>(DIZ_SYM_INC_SESSION);
  decrementSession = entry<DizRefCountFn>(DIZ_SYM_DEC_SESSION);
  incrementSpiegel = entry<DizRefCountFn>(DIZ_SYM_INC_SPIEGEL);
  decrementSpiegel = entry<DizRefCountFn>(DIZ_SYM_DEC_SPIEGEL);
}

LoadedNative::~LoadedNative() {
  if (m_handle) dlclose(m_handle);
}

void* LoadedNative::symbol(const char* name) const { return m_handle ? dlsym(m_handle, name) : nullptr; }

void LoadedNative::start() {
  storePost(&ReplyCollector::post);
  const DizHostInterface host{sizeof(DizHostInterface), DIZ_ABI_VERSION};
  initHost(&host);
}

std::uint8_t* LoadedNative::buffer(const std::vector<std::uint8_t>& bytes, std::int32_t capacity) const {
  const auto length = static_cast<std::int32_t>(bytes.size());
  // The default capacity of -1 is below any length, so the buffer then fits the bytes exactly.
  std::uint8_t* data = bufferAlloc(capacity < length ? length : capacity);
  if (data && length > 0) std::memcpy(data, bytes.data(), bytes.size());
  return data;
}

void LoadedNative::dispatchAsync(std::int32_t functionId, std::int64_t port,
                                 const std::vector<std::uint8_t>& args) const {
  const auto length = static_cast<std::int32_t>(args.size());
  dispatchAsyncRaw(functionId, port, buffer(args), length, length);
}

std::vector<std::uint8_t> LoadedNative::dispatchSync(std::int32_t functionId,
                                                     const std::vector<std::uint8_t>& args) const {
  const auto length = static_cast<std::int32_t>(args.size());
  DizReply reply = dispatchSyncRaw(functionId, buffer(args), length, length);
  std::vector<std::uint8_t> frame;
  // Copied before replyFree; a null or empty reply becomes an empty frame.
  if (reply.ptr && reply.len > 0) frame.assign(reply.ptr, reply.ptr + reply.len);
  replyFree(reply);
  return frame;
}

}  // namespace diz::testing
