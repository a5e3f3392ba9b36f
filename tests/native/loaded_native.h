// One native library opened with dlopen by its file path, its C ABI resolved.
#pragma once

#include "diz_abi.h"

#include <cstdint>
#include <string>
#include <vector>

namespace diz::testing {

class LoadedNative {
 public:
  explicit LoadedNative(const std::string& path);
  ~LoadedNative();
  LoadedNative(const LoadedNative&) = delete;
  LoadedNative& operator=(const LoadedNative&) = delete;

  bool isLoaded() const { return m_handle != nullptr; }
  const std::string& error() const { return m_error; }
  void* symbol(const char* name) const;
  template <class Fn>
  Fn entry(const char* name) const {
    return reinterpret_cast<Fn>(symbol(name));
  }

  // Registers the reply collector and hands over the host interface.
  void start();
  // The bytes in a buffer from the library's own allocator, as the client sends them.
  std::uint8_t* buffer(const std::vector<std::uint8_t>& bytes, std::int32_t capacity = -1) const;
  void dispatchAsync(std::int32_t functionId, std::int64_t port, const std::vector<std::uint8_t>& args) const;
  // The reply frame, copied; the library's copy is freed through reply_free.
  std::vector<std::uint8_t> dispatchSync(std::int32_t functionId, const std::vector<std::uint8_t>& args) const;

  DizContentHashFn contentHash = nullptr;
  DizBufferAllocFn bufferAlloc = nullptr;
  DizBufferResizeFn bufferResize = nullptr;
  DizDispatchAsyncFn dispatchAsyncRaw = nullptr;
  DizDispatchSyncFn dispatchSyncRaw = nullptr;
  DizReplyFreeFn replyFree = nullptr;
  DizStorePostFn storePost = nullptr;
  DizInitHostFn initHost = nullptr;
  DizShutdownFn shutdown = nullptr;
  DizRefCountFn incrementSession = nullptr;
  DizRefCountFn decrementSession = nullptr;
  DizRefCountFn incrementSpiegel = nullptr;
  DizRefCountFn decrementSpiegel = nullptr;

 private:
  void* m_handle = nullptr;
  std::string m_error;
};

}  // namespace diz::testing
