// The text form of a stream position as /sync, /messages and /relations hand it out. Clients
// treat it as opaque; the server reads the position back from it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace diz::testing::homeserver {

class StreamToken {
 public:
  static std::string encode(std::uint64_t position);
  static std::optional<std::uint64_t> decode(std::string_view token);
  // Throws 400 M_INVALID_PARAM naming the parameter when the token is not one of ours.
  static std::uint64_t require(std::string_view token, const char* parameter);
};

}  // namespace diz::testing::homeserver
