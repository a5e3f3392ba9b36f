// How the timeline engine and the session operations turn failures into the text the client
// sees, and the checks every argument from the client passes before a request goes out.
#pragma once

#include "runtime/native_log.h"

#include "net/json_fwd.h"
#include "net/matrix_client.h"
#include "timeline/timeline_tuning.h"

#include <initializer_list>
#include <string>
#include <string_view>

namespace diz::native {

// Largest event content we send; the server refuses whole events over 64 KiB anyway.
inline constexpr std::size_t kMaxContentBytes = 65536;

// Rethrows the current exception as NativeError with a text the client can decide by:
// MatrixError and TransportError keep their text, a store failure says so, anything else is
// prefixed with what was being done. Call only inside a catch block.
[[noreturn]] void rethrowAsNativeError(std::string_view doing);

// Runs fn and turns every failure into NativeError (see above).
template <class Fn>
auto serverCall(std::string_view doing, Fn&& fn) -> decltype(fn()) {
  try {
    return fn();
  } catch (...) {
    rethrowAsNativeError(doing);
  }
}

// The client's content JSON as an object; NativeError when it is not JSON, not an object or
// too large.
Json parseContentObject(const std::string& text, std::string_view what);

// NativeError when the serialised content is larger than kMaxContentBytes.
void checkContentSize(const Json& content, std::string_view what);

// NativeError when a text that becomes part of a request path is empty.
void requireNonEmpty(const std::string& value, std::string_view what);

// True for failures worth repeating with the same transaction id: no answer, 5xx, or a 429
// that names no wait (one that does is waited out inside MatrixClient without using up an
// attempt, and reaches here only when its wait is past the client's bound).
bool isTransientFailure(std::exception_ptr failure);

// PUT of a request made idempotent by a transaction id in its path: a transient failure is
// repeated with the very same path, so the server answers the first event instead of posting
// a second one. Answers the response body; throws the last failure.
Json putWithRetries(const net::MatrixClient& client, const std::string& path, const Json& body,
                    const TimelineTuning& tuning);

// "/_matrix/client/v3" followed by the parts, which alternate: literal path text, then one
// segment that gets percent-encoded ({"/rooms/", roomId, "/state/", type}).
std::string clientPath(std::initializer_list<std::string_view> parts);

// Milliseconds since the epoch.
std::int64_t nowMillis();

}  // namespace diz::native
