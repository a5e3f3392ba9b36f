// Unpadded base64, as Matrix writes keys, hashes and attachment descriptions.
#pragma once

#include <string>

namespace diz::native::crypto {

std::string unpaddedBase64(const std::string& bytes);
// The URL-safe alphabet of JSON web keys.
std::string urlSafeUnpaddedBase64(const std::string& bytes);

}  // namespace diz::native::crypto
