#pragma once

#include "base/diz_error.h"

namespace diz::settings {

// A theme object with a value of the wrong kind.
class ThemeFormatError : public DizError {
 public:
  using DizError::DizError;
};

}  // namespace diz::settings
