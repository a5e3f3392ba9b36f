// The key libolm pickles with, derived from the store key so that it is never kept anywhere:
// HKDF-SHA-256 with an info string of its own, so it differs from every other use of that key.
#pragma once

#include <string>

namespace diz::native::crypto {

// 32 bytes. CryptoError for an empty store key.
std::string derivePickleKey(const std::string& storeKey);

}  // namespace diz::native::crypto
