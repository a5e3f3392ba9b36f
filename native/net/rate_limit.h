// How MatrixClient reads and waits out a server's rate limit.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace diz::native::net {

// A Retry-After header as milliseconds from `now`: delta-seconds or an HTTP date (a date in the
// past is 0). None when empty or unreadable.
std::optional<std::int64_t> retryAfterHeaderMs(std::string_view value, std::chrono::system_clock::time_point now);

// Milliseconds as a JSON number may give them: rounded up, negative or NaN as 0, huge ones capped.
std::int64_t clampedMillis(double ms);

// Sleeps for `wait`; false as soon as the abort flag (when given) is up or the runtime stops.
bool waitUnlessAborted(std::chrono::milliseconds wait, const std::atomic<bool>* abort);

}  // namespace diz::native::net
