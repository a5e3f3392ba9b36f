/*
 * Owns the malloc'd argument block of one call; a move empties its source, so the block is freed
 * once.
 */
#include "runtime/argument_buffer.h"

#include <cstdlib>

namespace diz::native {

ArgumentBuffer::ArgumentBuffer(std::uint8_t* data, std::int32_t capacity, std::int32_t length)
    : m_data(data), m_capacity(capacity), m_length(length) {}

ArgumentBuffer::ArgumentBuffer(ArgumentBuffer&& other) noexcept
    : m_data(std::exchange(other.m_data, nullptr)),
      m_capacity(std::exchange(other.m_capacity, 0)),
      m_length(std::exchange(other.m_length, 0)) {}

ArgumentBuffer& ArgumentBuffer::operator=(ArgumentBuffer&& other) noexcept {
  if (this != &other) {
    // The old block is freed before the new one is taken. Without the self check, a self-move
    // would lose its bytes.
    reset();
    m_data = std::exchange(other.m_data, nullptr);
    m_capacity = std::exchange(other.m_capacity, 0);
    m_length = std::exchange(other.m_length, 0);
  }
  return *this;
}

ArgumentBuffer::~ArgumentBuffer() { reset(); }

bool ArgumentBuffer::isValid() const {
  // Length 5 in capacity 4 is invalid; a null block is valid only with length 0.
  return m_length >= 0 && m_length <= m_capacity && (m_data != nullptr || m_length == 0);
}

void ArgumentBuffer::reset() {
  // Freeing null does nothing, so reset may run repeatedly.
  std::free(m_data);
  m_data = nullptr;
  m_capacity = 0;
  m_length = 0;
}

}  // namespace diz::native
