// The argument bytes of one call. The buffer came from diz_matrix_buffer_alloc/resize and
// belongs to the library from dispatch on; it is freed when this goes.
#pragma once

#include <cstdint>
#include <utility>

namespace diz::native {

class ArgumentBuffer {
 public:
  ArgumentBuffer() = default;
  ArgumentBuffer(std::uint8_t* data, std::int32_t capacity, std::int32_t length);
  ArgumentBuffer(ArgumentBuffer&& other) noexcept;
  ArgumentBuffer& operator=(ArgumentBuffer&& other) noexcept;
  ArgumentBuffer(const ArgumentBuffer&) = delete;
  ArgumentBuffer& operator=(const ArgumentBuffer&) = delete;
  ~ArgumentBuffer();

  const std::uint8_t* data() const { return m_data; }
  std::int32_t capacity() const { return m_capacity; }
  std::int32_t length() const { return m_length; }
  // A length that fits the buffer; otherwise the bytes are not to be read.
  bool isValid() const;
  void reset();

 private:
  std::uint8_t* m_data = nullptr;
  std::int32_t m_capacity = 0;
  std::int32_t m_length = 0;
};

}  // namespace diz::native
