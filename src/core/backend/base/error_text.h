#pragma once

#include <QString>

#include <exception>

namespace diz::backend {

// The text of an error as logs and the refusal test read it: message() of the app's errors,
// what() of any other exception.
QString errorText(const std::exception& error);
QString errorText(const std::exception_ptr& error);

}  // namespace diz::backend
