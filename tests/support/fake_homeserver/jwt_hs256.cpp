/*
 * Encodes and decodes unpadded base64url and uses it to build and check three-part tokens.
 * makeHs256Jwt signs the encoded header and claims, joined by a dot; verifyHs256Jwt splits the
 * token, decodes the parts, and checks algorithm, signature and expiry in that order. Each refusal
 * sets why and returns nothing, while success leaves why untouched.
 */
#include "jwt_hs256.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <chrono>

namespace diz::testing::homeserver {
namespace {

const std::string kJwtAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string hmacSha256(const std::string& key, const std::string& data) {
  std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
  unsigned int length = 0;
  HMAC(EVP_sha256(), key.data(), static_cast<int>(key.size()), reinterpret_cast<const unsigned char*>(data.data()),
       data.size(), out.data(), &length);
  return {reinterpret_cast<const char*>(out.data()), length};
}

}  // namespace

std::string base64UrlEncode(const std::string& bytes) {
  std::string out;
  std::size_t i = 0;
  const auto byteAt = [&](std::size_t at) { return static_cast<unsigned char>(bytes[at]); };
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned value = (byteAt(i) << 16U) | (byteAt(i + 1) << 8U) | byteAt(i + 2);
    for (int shift = 18; shift >= 0; shift -= 6) out += kJwtAlphabet[(value >> shift) & 63U];
  }
  // One byte left over gives two symbols and two bytes give three, with no '=' added. The byte
  // 0x41 becomes 0x410000, whose top two groups of six bits are both 16, hence "QQ".
  if (i + 1 == bytes.size()) {
    const unsigned value = byteAt(i) << 16U;
    out += kJwtAlphabet[(value >> 18U) & 63U];
    out += kJwtAlphabet[(value >> 12U) & 63U];
  } else if (i + 2 == bytes.size()) {
    const unsigned value = (byteAt(i) << 16U) | (byteAt(i + 1) << 8U);
    out += kJwtAlphabet[(value >> 18U) & 63U];
    out += kJwtAlphabet[(value >> 12U) & 63U];
    out += kJwtAlphabet[(value >> 6U) & 63U];
  }
  return out;
}

std::optional<std::string> base64UrlDecode(const std::string& text) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  std::size_t end = text.size();
  while (end > 0 && text[end - 1] == '=') --end;
  for (std::size_t i = 0; i < end; ++i) {
    const std::size_t digit = kJwtAlphabet.find(text[i]);
    if (digit == std::string::npos) return std::nullopt;
    // Bits already written may shift out at the top; only the low ones still count. "QQ" gives 16
    // * 64 + 16 = 1040 in 12 bits, 1040 >> 4 is 0x41 again, and the last 4 bits are ignored.
    value = (value << 6U) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> static_cast<unsigned>(bits)) & 0xFFU);
    }
  }
  // One leftover symbol carries fewer than eight bits: no encoder writes that.
  if (bits >= 6) return std::nullopt;
  return out;
}

std::string makeHs256Jwt(const Json& claims, const std::string& secret) {
  // The signature covers this encoded text, not the JSON, so a verifier can hash the token as
  // received without serialising anything again.
  const std::string head =
      base64UrlEncode(Json{{"alg", "HS256"}, {"typ", "JWT"}}.dump()) + "." + base64UrlEncode(claims.dump());
  return head + "." + base64UrlEncode(hmacSha256(secret, head));
}

std::optional<Json> verifyHs256Jwt(const std::string& token, const std::string& secret, std::string& why) {
  const std::size_t first = token.find('.');
  // Without a first dot, second is npos as well, so one test covers both cases. A third dot falls
  // into the signature part and fails to decode there.
  const std::size_t second = first == std::string::npos ? first : token.find('.', first + 1);
  if (second == std::string::npos) {
    why = "Invalid JWT";
    return std::nullopt;
  }
  const auto header = base64UrlDecode(token.substr(0, first));
  const auto claims = base64UrlDecode(token.substr(first + 1, second - first - 1));
  const auto signature = base64UrlDecode(token.substr(second + 1));
  if (!header || !claims || !signature) {
    why = "Invalid JWT";
    return std::nullopt;
  }
  const Json headerJson = Json::parse(*header, nullptr, false);
  // With exceptions off, parse returns a discarded value for bad JSON, which is not an object and
  // so is refused here too.
  if (!headerJson.is_object() || headerJson.value("alg", "") != "HS256") {
    why = "Unsupported JWT algorithm";
    return std::nullopt;
  }
  const std::string expected = hmacSha256(secret, token.substr(0, second));
  // The sizes are compared first because CRYPTO_memcmp reads expected.size() bytes from both
  // sides. Its running time does not depend on where they differ.
  if (expected.size() != signature->size() || CRYPTO_memcmp(expected.data(), signature->data(), expected.size()) != 0) {
    why = "Signature verification failed";
    return std::nullopt;
  }
  Json claimsJson = Json::parse(*claims, nullptr, false);
  if (!claimsJson.is_object()) {
    why = "Invalid JWT";
    return std::nullopt;
  }
  if (claimsJson.contains("exp")) {
    const auto now =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch()).count();
    // A token whose "exp" equals the current second is already expired.
    if (!claimsJson["exp"].is_number() || claimsJson["exp"].get<double>() <= static_cast<double>(now)) {
      why = "Token is expired";
      return std::nullopt;
    }
  }
  return claimsJson;
}

}  // namespace diz::testing::homeserver
