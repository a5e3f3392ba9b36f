// The native object behind a DizSession handle.
#pragma once

#include "ref_counted.h"

namespace diz::native {

class SessionObject : public RefCounted {
 public:
  std::int32_t externalSize() const override { return static_cast<std::int32_t>(sizeof(SessionObject)); }
};

}  // namespace diz::native
