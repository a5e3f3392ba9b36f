// One call as it arrived through a dispatch entry point.
#pragma once

#include "runtime/argument_buffer.h"

#include <cstdint>

namespace diz::native {

struct Call {
  std::int32_t functionId = 0;
  std::int64_t port = 0;
  ArgumentBuffer arguments;
};

}  // namespace diz::native
