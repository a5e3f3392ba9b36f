/*
 * Runs calls through the C entry points of the loaded library. Arguments are encoded into a buffer
 * allocated by the library, which then goes to the asynchronous or the synchronous dispatcher. An
 * asynchronous reply comes back through a ReplyHub port, a synchronous one as a DizReply that
 * callSync releases after decoding. Each entry point is looked up on first use and kept in a
 * member. Frames whose action byte is not success end in failAction, which turns them into
 * exceptions.
 */
#include "bridge/call_handler.h"

#include "bridge/loaded_library.h"
#include "bridge/stack_trace.h"

#include <cstdlib>

namespace diz::bridge {

namespace {

QString nameText(std::string_view name) { return QString::fromLatin1(name.data(), qsizetype(name.size())); }

// The context pointer is the library's resize function itself, so the writer can grow native
// memory through a plain callback without knowing the handler.
std::uint8_t* growNative(void* ctx, std::uint8_t* data, std::int32_t oldCapacity, std::int32_t newCapacity) {
  auto resize = reinterpret_cast<DizBufferResizeFn>(ctx);
  return resize(data, oldCapacity, newCapacity);
}

constexpr std::int32_t kInitialCapacity = 8;
constexpr qsizetype kRawBytesShown = 64;

}  // namespace

CallHandler::CallHandler(std::shared_ptr<LoadedLibrary> library, const HandleTables* tables)
    : m_library(std::move(library)), m_tables(tables) {}

// Both entry points are looked up before the allocation, so a lookup that throws leaves no native
// memory behind. The bad_alloc is no DizError: sendAsync reports it as an ArgumentError,
// dispatchSync as a NativePanic.
wire::Writer CallHandler::openBuffer() {
  if (!m_alloc) m_alloc = m_library->entry<DizBufferAllocFn>(DIZ_SYM_BUFFER_ALLOC);
  if (!m_resize) m_resize = m_library->entry<DizBufferResizeFn>(DIZ_SYM_BUFFER_RESIZE);
  std::uint8_t* data = m_alloc(kInitialCapacity);
  if (!data) throw std::bad_alloc();
  return wire::Writer(data, kInitialCapacity, &growNative, reinterpret_cast<void*>(m_resize));
}

// The encoder by value: the call owns what it runs, whatever becomes of the caller's copy.
// NOLINTNEXTLINE(performance-unnecessary-value-param)
ReplyHub::PendingReply CallHandler::sendAsync(int functionId, std::string_view name, Encode encode) {
  if (!m_dispatchAsync) m_dispatchAsync = m_library->entry<DizDispatchAsyncFn>(DIZ_SYM_DISPATCH_ASYNC);
  ReplyHub& hub = ReplyHub::instance();
  // Owns the port from here: a failure before the dispatch cancels it on the way out.
  ReplyHub::PendingReply reply(hub.openPort());
  try {
    wire::Writer w = openBuffer();
    encode(w);
    // Pointer and capacity are read only after encoding, since growing past the initial 8 bytes
    // can move the buffer.
    m_dispatchAsync(functionId, reply.port(), w.data(), w.capacity(), w.length());
  } catch (const DizError&) {
    throw;
  } catch (const std::exception& e) {
    throw ArgumentError(nameText(name) + QStringLiteral(": arguments could not be encoded: ") +
                        QString::fromUtf8(e.what()));
  }
  return reply;
}

DizReply CallHandler::dispatchSync(int functionId, const Encode& encode) {
  try {
    if (!m_dispatchSync) m_dispatchSync = m_library->entry<DizDispatchSyncFn>(DIZ_SYM_DISPATCH_SYNC);
    // Looked up before the dispatch, because releaseSync does nothing without it and the reply
    // would stay allocated.
    if (!m_replyFree) m_replyFree = m_library->entry<DizReplyFreeFn>(DIZ_SYM_REPLY_FREE);
    wire::Writer w = openBuffer();
    encode(w);
    return m_dispatchSync(functionId, w.data(), w.capacity(), w.length());
  } catch (const DizError&) {
    throw;
  } catch (const std::exception& e) {
    throw NativePanic(QStringLiteral("aborted synchronous call: ") + QString::fromUtf8(e.what()) + QLatin1Char(' ') +
                      captureStackTrace());
  }
}

void CallHandler::releaseSync(DizReply reply) {
  if (m_replyFree) m_replyFree(reply);
}

// Left-over bytes mean that both sides disagree about the result type, even if a value could be
// read. decode catches this error and reports a malformed reply.
void CallHandler::requireEnd(const wire::Reader& r) {
  if (!r.atEnd()) {
    throw wire::DecodeError(std::to_string(r.remaining()) + " unexpected bytes after the result");
  }
}

void CallHandler::failMalformed(std::string_view name, const char* what) {
  throw BridgeFailure(BridgeFailure::Kind::MalformedReply,
                      nameText(name) + QStringLiteral(": malformed reply: ") + QString::fromUtf8(what));
}

// The payload reader starts behind the action byte, while frame and size cover the whole reply for
// the raw dump. Every case throws; a payload text that cannot be decoded leaves as a malformed
// reply instead.
void CallHandler::failAction(std::string_view name, iface::Errors errors, std::uint8_t action, wire::Reader& payload,
                             const std::uint8_t* frame, std::size_t size) const {
  const QString op = nameText(name);
  try {
    switch (action) {
      case DIZ_ACTION_ERROR: {
        // Without an error decoder the payload cannot be interpreted, so the message shows the
        // frame in hex, action byte included: a 100-byte frame gives its first 64 bytes and an
        // ellipsis, a 64-byte frame appears whole without one.
        if (errors == iface::Errors::NoErr) {
          const QByteArray raw(reinterpret_cast<const char*>(frame),
                               qsizetype(std::min<std::size_t>(size, kRawBytesShown)));
          throw BridgeFailure(BridgeFailure::Kind::UndecodableError,
                              op +
                                  QStringLiteral(": the native side reported an error, but the operation "
                                                 "has no error decoder; raw reply: ") +
                                  QString::fromLatin1(raw.toHex(' ')) +
                                  (size > std::size_t(kRawBytesShown) ? QStringLiteral(" …") : QString()));
        }
        QString text;
        readValue(payload, text);
        throw NativeError(text);
      }
      case DIZ_ACTION_CLOSE_STREAM:
        throw BridgeFailure(BridgeFailure::Kind::StreamClosed,
                            op + QStringLiteral(": the native side closed the stream"));
      // A panic carries its text whatever the operation declares about errors, so the errors
      // argument is not consulted here.
      case DIZ_ACTION_PANIC: {
        QString text;
        readValue(payload, text);
        throw NativePanic(text);
      }
      default:
        throw BridgeFailure(BridgeFailure::Kind::UnknownAction,
                            op + QStringLiteral(": unknown action code %1").arg(action));
    }
  } catch (const wire::DecodeError& e) {
    failMalformed(name, e.what());
  }
}

}  // namespace diz::bridge
