/*
 * Appends CBOR items to one output string. Every item starts with a head carrying its type and a
 * number, and the calls return the writer so they can be chained.
 */
#include "accounts/passkeys/cbor_writer.h"

namespace diz::accounts {

void CborWriter::head(std::uint8_t major, std::uint64_t argument) {
  // Writes the most significant byte first, as CBOR requires.
  const auto put = [this](std::uint64_t value, int bytes) {
    for (int shift = (bytes - 1) * 8; shift >= 0; shift -= 8) {
      m_out += static_cast<char>((value >> static_cast<unsigned>(shift)) & 0xFFU);
    }
  };
  const auto first = static_cast<std::uint8_t>(major << 5U);
  // The shortest form is chosen: 10 fits the first byte as 0x0A, while 500 becomes 0x19 0x01 0xF4.
  if (argument < 24) {
    m_out += static_cast<char>(first | argument);
  } else if (argument <= 0xFF) {
    m_out += static_cast<char>(first | 24U);
    put(argument, 1);
  } else if (argument <= 0xFFFF) {
    m_out += static_cast<char>(first | 25U);
    put(argument, 2);
  } else if (argument <= 0xFFFFFFFFULL) {
    m_out += static_cast<char>(first | 26U);
    put(argument, 4);
  } else {
    m_out += static_cast<char>(first | 27U);
    put(argument, 8);
  }
}

// For example, -7 has the argument 6 and is written as 0x26. The subtraction cannot overflow, even
// for the smallest value.
CborWriter& CborWriter::integer(std::int64_t value) {
  // A negative n is major type 1 with the argument -1 - n.
  if (value >= 0) head(0, static_cast<std::uint64_t>(value));
  else head(1, static_cast<std::uint64_t>(-1 - value));
  return *this;
}

CborWriter& CborWriter::bytes(std::string_view data) {
  head(2, data.size());
  m_out.append(data);
  return *this;
}

CborWriter& CborWriter::text(std::string_view utf8) {
  // The length counts bytes, not characters.
  head(3, utf8.size());
  m_out.append(utf8);
  return *this;
}

// Writes only the head; the caller must append exactly this many items.
CborWriter& CborWriter::array(std::uint64_t items) {
  head(4, items);
  return *this;
}

// Each pair needs two items after the head, key then value, in the order the caller writes them.
CborWriter& CborWriter::map(std::uint64_t pairs) {
  head(5, pairs);
  return *this;
}

}  // namespace diz::accounts
