#include "net/rate_limit.h"

#include "runtime/runtime_stopping.h"

#include <curl/curl.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <thread>

namespace diz::native::net {
namespace {

// Far beyond any bound a caller waits; keeps sums of waits from overflowing.
constexpr double kLongestMillis = 1.0e15;
// How often a wait looks at the abort flag.
constexpr std::chrono::milliseconds kAbortPoll{10};

}  // namespace

std::int64_t clampedMillis(double ms) {
  if (!(ms > 0)) return 0;
  return static_cast<std::int64_t>(std::ceil(std::min(ms, kLongestMillis)));
}

std::optional<std::int64_t> retryAfterHeaderMs(std::string_view value, std::chrono::system_clock::time_point now) {
  if (value.empty()) return std::nullopt;
  if (std::all_of(value.begin(), value.end(), [](unsigned char c) { return c >= '0' && c <= '9'; })) {
    if (value.size() > 12) return clampedMillis(kLongestMillis);
    return std::stoll(std::string(value)) * 1000;
  }
  // libcurl reads the date forms HTTP allows (IMF-fixdate, RFC 850, asctime).
  const std::string text(value);
  const time_t at = curl_getdate(text.c_str(), nullptr);
  if (at == -1) return std::nullopt;
  const auto nowMs = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
  return clampedMillis(static_cast<double>(at) * 1000.0 - static_cast<double>(nowMs));
}

bool waitUnlessAborted(std::chrono::milliseconds wait, const std::atomic<bool>* abort) {
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    if ((abort && abort->load()) || runtimeStopping()) return false;
    const auto now = std::chrono::steady_clock::now();
    if (now >= until) return true;
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(until - now, kAbortPoll));
  }
}

}  // namespace diz::native::net
