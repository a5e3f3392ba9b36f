// Unpadded base64, as Matrix writes keys, hashes and attachment descriptions.
#pragma once

#include <optional>
#include <string>

namespace diz::native::crypto {

std::string unpaddedBase64(const std::string& bytes);
// The URL-safe alphabet of JSON web keys.
std::string urlSafeUnpaddedBase64(const std::string& bytes);
// Either alphabet, padded or not; none for any other character or a torn last group.
std::optional<std::string> decodeBase64(const std::string& text);

}  // namespace diz::native::crypto
