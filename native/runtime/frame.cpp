/*
 * Builds reply frames as an action byte followed by optional content, in a block that grows
 * through realloc. A frame owns its block until release() hands it to the client. Error and panic
 * texts are made valid UTF-8 before they are written.
 */
#include "runtime/frame.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace diz::native {

namespace {

// Keeps valid UTF-8 sequences and replaces every other byte with U+FFFD.
std::string validUtf8(std::string_view text) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  if (wire::isValidUtf8(bytes, text.size())) return std::string(text);
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t taken = 0;
    // A UTF-8 character takes one to four bytes, so the shortest valid length is exactly one
    // character. For the bytes 61 FF 62, the first and last are kept and FF becomes the three-byte
    // U+FFFD, giving five bytes.
    for (std::size_t n = 1; n <= 4 && i + n <= text.size(); ++n) {
      if (wire::isValidUtf8(bytes + i, n)) {
        taken = n;
        break;
      }
    }
    if (taken == 0) {
      out += "\xEF\xBF\xBD";
      // Advances by a single byte, so a valid character right after a broken one is still found.
      ++i;
    } else {
      out.append(text.substr(i, taken));
      i += taken;
    }
  }
  return out;
}

Frame textFrame(std::uint8_t action, std::string_view text) {
  return Frame::write([&](wire::Writer& w) {
    w.u8(action);
    w.text(text);
  });
}

}  // namespace

Frame::Frame(Frame&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)), m_size(std::exchange(other.m_size, 0)) {}

Frame& Frame::operator=(Frame&& other) noexcept {
  // Without this check a self-move would free the block it is about to keep.
  if (this != &other) {
    std::free(m_data);
    m_data = std::exchange(other.m_data, nullptr);
    m_size = std::exchange(other.m_size, 0);
  }
  return *this;
}

Frame::~Frame() { std::free(m_data); }

Frame Frame::success() {
  return write([](wire::Writer& w) { w.u8(DIZ_ACTION_SUCCESS); });
}

Frame Frame::error(std::string_view text) { return textFrame(DIZ_ACTION_ERROR, validUtf8(text)); }

Frame Frame::panic(std::string_view text) { return textFrame(DIZ_ACTION_PANIC, validUtf8(text)); }

Frame Frame::copyOf(const std::uint8_t* data, std::size_t size) {
  return write([&](wire::Writer& w) { w.bytes(data, size); });
}

DizReply Frame::release() {
  DizReply reply{m_data, m_size};
  // Cleared so that the destructor does not free memory the reply now points to.
  m_data = nullptr;
  m_size = 0;
  return reply;
}

std::uint8_t* Frame::grow(void*, std::uint8_t* data, std::int32_t, std::int32_t newCapacity) {
  // The writer starts with a null block, for which realloc acts like malloc; later growth keeps
  // the bytes already written.
  return static_cast<std::uint8_t*>(std::realloc(data, static_cast<std::size_t>(newCapacity)));
}

}  // namespace diz::native
