// Everything behind the exported C entry points of one library: argument buffers, the
// dispatcher, the worker pool, the host link and the reference-count entry points. A library
// defines createLibraryRuntime(); abi_exports.cpp makes that one instance on first use and
// forwards the C ABI to it.
// The test double derives from it and answers calls from scripts instead.
#pragma once

#include "diz_abi.h"
#include "runtime/call.h"
#include "runtime/dispatcher.h"
#include "runtime/frame.h"
#include "runtime/host_link.h"
#include "runtime/worker_pool.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace diz::native {

class NativeRuntime {
 public:
  NativeRuntime();
  virtual ~NativeRuntime();
  NativeRuntime(const NativeRuntime&) = delete;
  NativeRuntime& operator=(const NativeRuntime&) = delete;

  Dispatcher& dispatcher() { return m_dispatcher; }
  const Dispatcher& dispatcher() const { return m_dispatcher; }

  virtual std::int32_t contentHash() const;

  static std::uint8_t* bufferAlloc(std::int32_t capacity);
  static std::uint8_t* bufferResize(std::uint8_t* data, std::int32_t oldCapacity, std::int32_t newCapacity);

  // Both take the buffer over. After shutdown they answer nothing.
  void dispatchAsync(std::int32_t functionId, std::int64_t port, std::uint8_t* buffer, std::int32_t capacity,
                     std::int32_t length);
  DizReply dispatchSync(std::int32_t functionId, std::uint8_t* buffer, std::int32_t capacity, std::int32_t length);
  virtual void replyFree(DizReply reply);

  void storePost(DizPostFn post) { m_host.storePost(post); }
  std::int32_t initHost(const DizHostInterface* host) { return HostLink::checkHost(host); }
  // Stops the workers; queued calls are dropped unanswered. Idempotent.
  void shutdown();
  bool isShutDown() const { return m_shutDown.load(); }

  // The client's reference-count entry points. An address with no live object is ignored.
  virtual void incrementStrong(std::uint64_t address);
  virtual void decrementStrong(std::uint64_t address);

 protected:
  // An asynchronous call; the default runs it through the dispatcher on a worker.
  virtual void serveAsync(Call call);
  // A synchronous call, on the caller's thread.
  virtual Frame serveSync(Call call);
  // Runs once during shutdown, after the workers have stopped.
  virtual void stopServing() {}

  // The frame through the host's posting entry; nothing once shut down.
  bool post(std::int64_t port, const Frame& frame) const;
  // The reply to a call whose argument bytes are unusable, or nothing when they are fine.
  static bool answerInvalidBuffer(const Call& call, Frame& reply);

 private:
  Dispatcher m_dispatcher;
  HostLink m_host;
  WorkerPool m_workers;
  std::mutex m_callOrderLock;  // a call's ticket and its place in the workers' queue go together
  std::atomic<bool> m_shutDown{false};
};

// Each library defines this: its runtime with its handlers registered. Never destroyed, since
// the client may still release handles while the process ends.
NativeRuntime* createLibraryRuntime();
// The instance behind this library's C entry points (defined in abi_exports.cpp).
NativeRuntime& libraryRuntime();

}  // namespace diz::native
