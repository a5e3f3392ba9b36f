// One reply frame in malloc'd memory, so a synchronous reply can be handed to the client as it
// is and freed by diz_matrix_reply_free.
#pragma once

#include "diz_abi.h"
#include "diz_wire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace diz::native {

class Frame {
 public:
  Frame() = default;
  Frame(Frame&& other) noexcept;
  Frame& operator=(Frame&& other) noexcept;
  Frame(const Frame&) = delete;
  Frame& operator=(const Frame&) = delete;
  ~Frame();

  // A frame filled by `fill`; the memory is freed again when filling throws.
  template <class Fill>
  static Frame write(Fill&& fill) {
    wire::Writer w(nullptr, 0, &grow, nullptr);
    try {
      fill(w);
    } catch (...) {
      std::free(w.data());
      throw;
    }
    return Frame(w.data(), w.length());
  }
  static Frame success();
  // Invalid UTF-8 in `text` is replaced in both, so the client can always read the message (a
  // server's error page need not be UTF-8).
  static Frame error(std::string_view text);
  static Frame panic(std::string_view text);
  static Frame copyOf(const std::uint8_t* data, std::size_t size);

  const std::uint8_t* data() const { return m_data; }
  std::int32_t size() const { return m_size; }
  // Hands the bytes to the client; they come back through diz_matrix_reply_free.
  DizReply release();

 private:
  Frame(std::uint8_t* data, std::int32_t size) : m_data(data), m_size(size) {}
  static std::uint8_t* grow(void* ctx, std::uint8_t* data, std::int32_t oldCapacity, std::int32_t newCapacity);

  std::uint8_t* m_data = nullptr;
  std::int32_t m_size = 0;
};

}  // namespace diz::native
