#pragma once

#include "backend/base/backend_enums.h"

#include <QString>

#include <exception>

namespace diz::backend {

// Maps any error to the kind the user texts are chosen by: the server code marker
// "DIZ_ERRCODE=<code>" in its text decides, else the native core's own size refusal is
// tooLarge and a transport failure is network. Stateless.
class BackendErrorClassifier {
 public:
  DizErrorKind classify(const std::exception& error) const;
  DizErrorKind classify(const std::exception_ptr& error) const;
};

}  // namespace diz::backend
