#include "runtime/native_runtime.h"

#include "runtime/call_order.h"
#include "runtime/live_objects.h"
#include "runtime/ref_counted.h"
#include "runtime/runtime_stopping.h"

#include <cstdlib>
#include <memory>
#include <string>

namespace diz::native {

NativeRuntime::NativeRuntime() = default;

NativeRuntime::~NativeRuntime() { shutdown(); }

std::int32_t NativeRuntime::contentHash() const { return iface::kContentHash; }

std::uint8_t* NativeRuntime::bufferAlloc(std::int32_t capacity) {
  if (capacity < 0) return nullptr;
  return static_cast<std::uint8_t*>(std::malloc(capacity == 0 ? 1 : static_cast<std::size_t>(capacity)));
}

std::uint8_t* NativeRuntime::bufferResize(std::uint8_t* data, std::int32_t, std::int32_t newCapacity) {
  if (newCapacity <= 0) return nullptr;
  return static_cast<std::uint8_t*>(std::realloc(data, static_cast<std::size_t>(newCapacity)));
}

void NativeRuntime::dispatchAsync(std::int32_t functionId, std::int64_t port, std::uint8_t* buffer,
                                  std::int32_t capacity, std::int32_t length) {
  Call call{functionId, port, ArgumentBuffer(buffer, capacity, length)};
  if (m_shutDown.load()) return;
  try {
    serveAsync(std::move(call));
  } catch (...) {
    // Out of memory while queueing: the call goes unanswered rather than taking the host down.
  }
}

DizReply NativeRuntime::dispatchSync(std::int32_t functionId, std::uint8_t* buffer, std::int32_t capacity,
                                     std::int32_t length) {
  Call call{functionId, 0, ArgumentBuffer(buffer, capacity, length)};
  if (m_shutDown.load()) return DizReply{nullptr, 0};
  try {
    return serveSync(std::move(call)).release();
  } catch (...) {
    return DizReply{nullptr, 0};
  }
}

void NativeRuntime::replyFree(DizReply reply) { std::free(reply.ptr); }

void NativeRuntime::shutdown() {
  if (m_shutDown.exchange(true)) return;
  const StoppingScope stopping;  // network waits on the workers end now
  m_host.close();
  m_workers.stop();
  stopServing();
}

void NativeRuntime::incrementStrong(std::uint64_t address) {
  // The reference taken under the registry's lock is the client's from now on.
  static_cast<void>(LiveObjects::retain(address).release());
}

void NativeRuntime::decrementStrong(std::uint64_t address) { LiveObjects::release(address); }

void NativeRuntime::serveAsync(Call call) {
  auto shared = std::make_shared<Call>(std::move(call));
  // Taken here, in the order the client made its calls, and queued in that order.
  std::unique_lock order(m_callOrderLock);
  const std::uint64_t ticket = CallOrder::take(shared->functionId);
  const bool submitted = m_workers.submit([this, shared, ticket] {
    const CallOrder::Scope ordered(ticket);
    Frame reply;
    if (!answerInvalidBuffer(*shared, reply)) {
      reply = m_dispatcher.dispatch(shared->functionId, shared->arguments.data(),
                                    static_cast<std::size_t>(shared->arguments.length()));
    }
    shared->arguments.reset();
    post(shared->port, reply);
  });
  order.unlock();
  if (!submitted) CallOrder::arrived(ticket);
}

Frame NativeRuntime::serveSync(Call call) {
  Frame reply;
  if (answerInvalidBuffer(call, reply)) return reply;
  return m_dispatcher.dispatch(call.functionId, call.arguments.data(),
                               static_cast<std::size_t>(call.arguments.length()));
}

bool NativeRuntime::post(std::int64_t port, const Frame& frame) const {
  return m_host.post(port, frame.data(), frame.size());
}

bool NativeRuntime::answerInvalidBuffer(const Call& call, Frame& reply) {
  const ArgumentBuffer& args = call.arguments;
  if (args.isValid()) return false;
  std::string_view name = Dispatcher::operationName(call.functionId);
  if (name.empty()) {
    reply = Frame::error(Dispatcher::unknownOperationText(call.functionId));
  } else {
    reply =
        Frame::error(std::string(name) + " (" + std::to_string(call.functionId) + "): Argumentpuffer ungültig (Länge " +
                     std::to_string(args.length()) + ", Kapazität " + std::to_string(args.capacity()) + ")");
  }
  return true;
}

}  // namespace diz::native
