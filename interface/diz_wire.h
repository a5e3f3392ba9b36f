// The byte-level wire codec shared by client and native library: little-endian numbers,
// length-prefixed texts and byte lists, presence flags. No Qt, no allocation policy of its own:
// the writer grows through a function the owner of the memory supplies.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

namespace diz::wire {

// A reply or argument frame that cannot be decoded. The message says what and where.
class DecodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
inline bool isValidUtf8(const unsigned char* s, std::size_t n) {
  std::size_t i = 0;
  while (i < n) {
    // ASCII fast path, eight bytes at a time.
    while (i + 8 <= n) {
      std::uint64_t chunk;
      std::memcpy(&chunk, s + i, 8);
      if (chunk & 0x8080808080808080ull) break;
      i += 8;
    }
    if (i >= n) break;
    unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    std::size_t extra;
    std::uint32_t cp;
    if (c >= 0xC2 && c <= 0xDF) {
      extra = 1;
      cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      extra = 2;
      cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      extra = 3;
      cp = c & 0x07;
    } else {
      return false;
    }
    if (n - i <= extra) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
      unsigned char cc = s[i + k];
      if ((cc & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (cc & 0x3F);
    }
    if ((extra == 2 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) ||
        (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)))
      return false;
    i += extra + 1;
  }
  return true;
}

// Appends values to a growable buffer. Growth: the larger of the needed size and twice the
// current capacity; `grow` returns the (possibly moved) memory or nullptr when it cannot.
class Writer {
 public:
  using GrowFn = std::uint8_t* (*)(void* ctx, std::uint8_t* data, std::int32_t oldCapacity, std::int32_t newCapacity);

  Writer(std::uint8_t* data, std::int32_t capacity, GrowFn grow, void* growCtx)
      : m_data(data), m_capacity(capacity), m_grow(grow), m_growCtx(growCtx) {}

  std::uint8_t* data() const { return m_data; }
  std::int32_t capacity() const { return m_capacity; }
  std::int32_t length() const { return m_length; }

  void bytes(const void* src, std::size_t n) {
    if (n == 0) return;
    reserve(n);
    std::memcpy(m_data + m_length, src, n);
    m_length += static_cast<std::int32_t>(n);
  }
  void u8(std::uint8_t v) { bytes(&v, 1); }
  void boolean(bool v) { u8(v ? 1 : 0); }
  template <class Int>
  void integer(Int v) {
    static_assert(std::is_integral_v<Int>);
    unsigned char b[sizeof(Int)];
    using U = std::make_unsigned_t<Int>;
    U u = static_cast<U>(v);
    for (std::size_t k = 0; k < sizeof(Int); ++k) b[k] = static_cast<unsigned char>(u >> (8 * k));
    bytes(b, sizeof(Int));
  }
  // A length or count as a signed 32-bit value.
  void length32(std::size_t n) {
    if (n > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("wire: length over 2^31");
    integer<std::int32_t>(static_cast<std::int32_t>(n));
  }
  void text(std::string_view s) {
    length32(s.size());
    bytes(s.data(), s.size());
  }
  void byteList(const void* src, std::size_t n) {
    length32(n);
    bytes(src, n);
  }

 private:
  void reserve(std::size_t n) {
    std::size_t need = static_cast<std::size_t>(m_length) + n;
    if (need <= static_cast<std::size_t>(m_capacity)) return;
    if (need > static_cast<std::size_t>(INT32_MAX)) throw std::length_error("wire: frame over 2^31");
    std::size_t next = std::max<std::size_t>(need, static_cast<std::size_t>(m_capacity) * 2);
    if (next > static_cast<std::size_t>(INT32_MAX)) next = INT32_MAX;
    std::uint8_t* moved = m_grow(m_growCtx, m_data, m_capacity, static_cast<std::int32_t>(next));
    if (!moved) throw std::bad_alloc();
    m_data = moved;
    m_capacity = static_cast<std::int32_t>(next);
  }

  std::uint8_t* m_data;
  std::int32_t m_capacity;
  std::int32_t m_length = 0;
  GrowFn m_grow;
  void* m_growCtx;
};

// Reads values from a frame; every read is bounds-checked and fails with DecodeError.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size, void* context = nullptr)
      : m_data(data), m_size(size), m_context(context) {}

  std::size_t position() const { return m_pos; }
  std::size_t remaining() const { return m_size - m_pos; }
  bool atEnd() const { return m_pos == m_size; }
  // Side-specific state of one decode (the client's handle tables and shared texts).
  void* context() const { return m_context; }

  const std::uint8_t* take(std::size_t n) {
    if (n > remaining()) {
      throw DecodeError("truncated frame: " + std::to_string(n) + " bytes wanted at offset " + std::to_string(m_pos) +
                        ", " + std::to_string(remaining()) + " left");
    }
    const std::uint8_t* p = m_data + m_pos;
    m_pos += n;
    return p;
  }
  std::uint8_t u8() { return *take(1); }
  bool boolean() { return u8() != 0; }
  template <class Int>
  Int integer() {
    static_assert(std::is_integral_v<Int>);
    const std::uint8_t* p = take(sizeof(Int));
    using U = std::make_unsigned_t<Int>;
    U u = 0;
    for (std::size_t k = 0; k < sizeof(Int); ++k) u |= static_cast<U>(static_cast<U>(p[k]) << (8 * k));
    return static_cast<Int>(u);
  }
  // A length or count: negative values and values beyond what the frame can hold fail.
  // `minElementSize` is the smallest encoding of one element (1 for bytes and texts).
  std::size_t length32(std::size_t minElementSize = 1) {
    std::size_t at = m_pos;
    std::int32_t n = integer<std::int32_t>();
    if (n < 0) throw DecodeError("negative length " + std::to_string(n) + " at offset " + std::to_string(at));
    if (minElementSize > 0 && static_cast<std::size_t>(n) > remaining() / minElementSize) {
      throw DecodeError("length " + std::to_string(n) + " at offset " + std::to_string(at) + " exceeds the " +
                        std::to_string(remaining()) + " bytes left");
    }
    return static_cast<std::size_t>(n);
  }
  // A UTF-8 text, validated; the view points into the frame.
  std::string_view text() {
    std::size_t at = m_pos;
    std::size_t n = length32();
    const std::uint8_t* p = take(n);
    if (!isValidUtf8(p, n)) throw DecodeError("malformed UTF-8 in text at offset " + std::to_string(at));
    return {reinterpret_cast<const char*>(p), n};
  }
  std::string_view byteList() {
    std::size_t n = length32();
    const std::uint8_t* p = take(n);
    return {reinterpret_cast<const char*>(p), n};
  }

 private:
  const std::uint8_t* m_data;
  std::size_t m_size;
  std::size_t m_pos = 0;
  void* m_context;
};

}  // namespace diz::wire
