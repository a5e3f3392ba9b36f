#pragma once

#include "bridge/native_errors.h"
#include "bridge/records.h"
#include "bridge/reply_hub.h"
#include "diz_abi.h"

#include <QCoroTask>

#include <functional>
#include <memory>
#include <string_view>

namespace diz::bridge {

class LoadedLibrary;

template <class R>
using ResultOf = std::conditional_t<std::is_same_v<R, Unit>, void, R>;

// Runs one call across the bridge: encodes the arguments into a buffer of native memory, hands
// it to a dispatcher and decodes the reply frame into the result or the error.
class CallHandler {
 public:
  using Encode = std::function<void(wire::Writer&)>;

  CallHandler(std::shared_ptr<LoadedLibrary> library, const HandleTables* tables);

  // Asynchronous call: encodes and dispatches now (failures are thrown here) and answers the
  // awaiter of the raw reply frame, which resumes on the UI thread when the reply arrives.
  // Awaiting it is the caller's: destroyed unawaited or while it waits, it cancels the call.
  ReplyHub::PendingReply sendAsync(int functionId, std::string_view name, Encode encode);

  // Synchronous call: the reply is decoded in native memory and always released afterwards.
  template <class R>
  ResultOf<R> callSync(int functionId, std::string_view name, iface::Errors errors, const Encode& encode);

  // Decodes a reply frame for an operation with result type R.
  template <class R>
  ResultOf<R> decode(std::string_view name, iface::Errors errors, const std::uint8_t* frame, std::size_t size) const;

  const HandleTables* handleTables() const { return m_tables; }

 private:
  wire::Writer openBuffer();
  DizReply dispatchSync(int functionId, const Encode& encode);
  void releaseSync(DizReply reply);
  [[noreturn]] void failAction(std::string_view name, iface::Errors errors, std::uint8_t action, wire::Reader& payload,
                               const std::uint8_t* frame, std::size_t size) const;
  [[noreturn]] static void failMalformed(std::string_view name, const char* what);
  static void requireEnd(const wire::Reader& r);

  std::shared_ptr<LoadedLibrary> m_library;
  const HandleTables* m_tables;
  DizBufferAllocFn m_alloc = nullptr;
  DizBufferResizeFn m_resize = nullptr;
  DizDispatchAsyncFn m_dispatchAsync = nullptr;
  DizDispatchSyncFn m_dispatchSync = nullptr;
  DizReplyFreeFn m_replyFree = nullptr;
};

template <class R>
ResultOf<R> CallHandler::decode(std::string_view name, iface::Errors errors, const std::uint8_t* frame,
                                std::size_t size) const {
  if (size == 0) failMalformed(name, "empty reply frame");
  DecodeContext context{m_tables, {}};
  wire::Reader payload(frame + 1, size - 1, &context);
  const std::uint8_t action = frame[0];
  if (action != DIZ_ACTION_SUCCESS) failAction(name, errors, action, payload, frame, size);
  try {
    if constexpr (std::is_same_v<R, Unit>) {
      requireEnd(payload);
    } else {
      R value{};
      readValue(payload, value);
      requireEnd(payload);
      return value;
    }
  } catch (const wire::DecodeError& e) {
    failMalformed(name, e.what());
  }
}

template <class R>
ResultOf<R> CallHandler::callSync(int functionId, std::string_view name, iface::Errors errors, const Encode& encode) {
  const DizReply reply = dispatchSync(functionId, encode);
  struct Release {
    CallHandler* self;
    DizReply reply;
    ~Release() { self->releaseSync(reply); }
  } release{this, reply};
  return decode<R>(name, errors, reply.ptr, reply.ptr ? std::size_t(std::max(reply.len, 0)) : 0);
}

}  // namespace diz::bridge
