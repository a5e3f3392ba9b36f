// Random bytes from OpenSSL for every libolm call that asks for them.
#pragma once

#include <cstddef>
#include <string>

namespace diz::native::crypto {

// CryptoError when OpenSSL cannot give them.
std::string secureRandom(std::size_t count);
// Overwrites the bytes before the memory is released.
void wipe(std::string& bytes);

}  // namespace diz::native::crypto
