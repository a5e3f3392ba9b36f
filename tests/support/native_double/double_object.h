// An object the double hands out as a handle; it has no behaviour, only a kind.
#pragma once

#include "runtime/ref_counted.h"

#include <cstdint>

namespace diz::native {

class DoubleObject : public RefCounted {
 public:
  explicit DoubleObject(std::int32_t kind) : m_kind(kind) {}
  std::int32_t kind() const { return m_kind; }
  std::int32_t externalSize() const override { return static_cast<std::int32_t>(sizeof(DoubleObject)); }

 private:
  std::int32_t m_kind;
};

}  // namespace diz::native
