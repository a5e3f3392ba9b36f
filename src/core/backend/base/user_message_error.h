#pragma once

#include "base/diz_error.h"

namespace diz::backend {

// A failure whose message was written for the user ("Datei ist zu groß — höchstens 15 MB"): it
// is shown as it is, in every language.
class UserMessageError : public DizError {
 public:
  using DizError::DizError;
};

}  // namespace diz::backend
