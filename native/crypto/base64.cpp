/*
 * Turns bytes into base64 text and back through a small bit buffer that moves 8 bits on one side
 * and 6 on the other; both encoders share one loop, and the decoder takes either alphabet.
 */
#include "crypto/base64.h"

namespace diz::native::crypto {

namespace {

std::string base64With(const std::string& bytes, const char* alphabet) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  unsigned int bits = 0;
  int count = 0;
  for (const char c : bytes) {
    // At most 4 bits wait before a byte comes in, so 12 are in use at the peak and the 16-bit mask
    // drops only bits already written.
    bits = ((bits << 8) | static_cast<unsigned char>(c)) & 0xFFFFu;
    count += 8;
    while (count >= 6) {
      count -= 6;
      out.push_back(alphabet[(bits >> count) & 0x3F]);
    }
  }
  // The left-over bits are filled with zeros on the right: "M" (0x4D) gives 19, then its last 2
  // bits give 16, so "TQ".
  if (count > 0) out.push_back(alphabet[(bits << (6 - count)) & 0x3F]);
  return out;
}

}  // namespace

std::string unpaddedBase64(const std::string& bytes) {
  return base64With(bytes, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
}

std::string urlSafeUnpaddedBase64(const std::string& bytes) {
  return base64With(bytes, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_");
}

std::optional<std::string> decodeBase64(const std::string& text) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 2);
  unsigned int bits = 0;
  int count = 0;
  std::size_t padding = 0;
  for (const char c : text) {
    if (c == '=') {
      ++padding;
      continue;
    }
    int value = -1;
    if (c >= 'A' && c <= 'Z') value = c - 'A';
    if (c >= 'a' && c <= 'z') value = c - 'a' + 26;
    if (c >= '0' && c <= '9') value = c - '0' + 52;
    if (c == '+' || c == '-') value = 62;
    if (c == '/' || c == '_') value = 63;
    // Nothing may follow the padding.
    if (value < 0 || padding > 0) return std::nullopt;
    bits = ((bits << 6) | static_cast<unsigned int>(value)) & 0xFFFFu;
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  // A single left-over character carries 6 bits, too few for a byte, so "TQTQT" is refused.
  if (padding > 2 || count >= 6) return std::nullopt;
  return out;
}

}  // namespace diz::native::crypto
