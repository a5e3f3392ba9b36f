/*
 * Writes a stream position as prefixed decimal text and reads it back strictly: 42 becomes
 * "fs_42".
 */
#include "stream_token.h"

#include "matrix_error.h"

#include <charconv>

namespace diz::testing::homeserver {
namespace {
constexpr std::string_view kPrefix = "fs_";
}

std::string StreamToken::encode(std::uint64_t position) { return std::string(kPrefix) + std::to_string(position); }

std::optional<std::uint64_t> StreamToken::decode(std::string_view token) {
  // A bare prefix is refused here, so there is at least one character left to parse.
  if (token.size() <= kPrefix.size() || token.substr(0, kPrefix.size()) != kPrefix) return std::nullopt;
  const std::string_view digits = token.substr(kPrefix.size());
  std::uint64_t value = 0;
  const auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Both tests are needed: the error code catches missing digits and numbers beyond 64 bits, the
  // end pointer catches trailing text as in "fs_12x".
  if (ec != std::errc() || ptr != digits.data() + digits.size()) return std::nullopt;
  return value;
}

std::uint64_t StreamToken::require(std::string_view token, const char* parameter) {
  const auto position = decode(token);
  if (!position) throw MatrixError::invalidParam(std::string("Invalid '") + parameter + "' token");
  return *position;
}

}  // namespace diz::testing::homeserver
