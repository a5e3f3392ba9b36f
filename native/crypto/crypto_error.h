// Failures of the device and room encryption: libolm's own error text where it has one.
#pragma once

#include <stdexcept>

namespace diz::native::crypto {

class CryptoError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace diz::native::crypto
