#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace diz::accounts {

// The little CBOR (RFC 8949) an authenticator writes: definite-length maps and arrays, byte and
// text strings, integers, each head in its shortest form as the canonical encoding asks. The
// caller writes a container's head and then exactly that many items (pairs for a map).
class CborWriter {
 public:
  CborWriter& integer(std::int64_t value);
  CborWriter& bytes(std::string_view data);
  CborWriter& text(std::string_view utf8);
  CborWriter& array(std::uint64_t items);
  CborWriter& map(std::uint64_t pairs);

  const std::string& data() const { return m_out; }

 private:
  void head(std::uint8_t major, std::uint64_t argument);

  std::string m_out;
};

}  // namespace diz::accounts
