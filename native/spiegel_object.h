// The native object behind a DizSpiegel handle: the local mirror of one account.
#pragma once

#include "ref_counted.h"

namespace diz::native {

class SpiegelObject : public RefCounted {
 public:
  std::int32_t externalSize() const override { return static_cast<std::int32_t>(sizeof(SpiegelObject)); }
};

}  // namespace diz::native
