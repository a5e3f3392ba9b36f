// A failure an operation reports to the client as an error reply (action 1); the text reaches
// the user's side unchanged.
#pragma once

#include <stdexcept>
#include <string>

namespace diz::native {

class NativeError : public std::runtime_error {
 public:
  explicit NativeError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace diz::native
