/*
 * Turns a 32-byte key into text a user can write down, and back. Encoding joins prefix, key and
 * parity byte, converts these 35 bytes to base58 and groups the characters by four; decoding drops
 * white space, converts back and checks length, prefix and parity before it hands out the key. The
 * two base58 converters treat the bytes as one large number and undo each other.
 */
#include "crypto/recovery_key.h"

#include "crypto/secure_random.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace diz::native::crypto {

namespace {

constexpr std::string_view kAlphabet = "123456789ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz";
constexpr unsigned char kPrefix[] = {0x8B, 0x01};
constexpr std::size_t kPrefixBytes = sizeof(kPrefix);
// 2 + 32 + 1 = 35 bytes.
constexpr std::size_t kEncodedBytes = kPrefixBytes + kRecoveryKeyBytes + 1;
constexpr std::size_t kGroup = 4;

std::string base58(const std::string& bytes) {
  // Little-endian digits in base 58, grown as the bytes are folded in.
  std::vector<unsigned char> digits;
  // Each byte multiplies the number so far by 256 and adds itself. For the bytes 01 00 the digits
  // go from [1] to [24, 4], since 256 = 4 * 58 + 24, and the text is "5R".
  for (const char c : bytes) {
    unsigned int carry = static_cast<unsigned char>(c);
    for (unsigned char& digit : digits) {
      carry += static_cast<unsigned int>(digit) << 8;
      digit = static_cast<unsigned char>(carry % 58);
      carry /= 58;
    }
    while (carry > 0) {
      digits.push_back(static_cast<unsigned char>(carry % 58));
      carry /= 58;
    }
  }
  std::string out;
  // Leading zero bytes add nothing to the number, so each is written as '1'; unbase58() turns them
  // back.
  for (const char c : bytes) {
    if (c != '\0') break;
    out.push_back(kAlphabet[0]);
  }
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) out.push_back(kAlphabet[*it]);
  return out;
}

std::string unbase58(const std::string& text) {
  std::vector<unsigned char> bytes;  // little-endian
  // The reverse folding, times 58 plus the digit: "5R" gives 4, then 4 * 58 + 24 = 256, which is
  // stored as [0, 1] and read out backwards as 01 00.
  for (const char c : text) {
    const std::size_t value = kAlphabet.find(c);
    if (value == std::string_view::npos) throw RecoveryKeyError("Wiederherstellungsschlüssel: ungültiges Zeichen");
    auto carry = static_cast<unsigned int>(value);
    for (unsigned char& byte : bytes) {
      carry += static_cast<unsigned int>(byte) * 58;
      byte = static_cast<unsigned char>(carry & 0xFF);
      carry >>= 8;
    }
    while (carry > 0) {
      bytes.push_back(static_cast<unsigned char>(carry & 0xFF));
      carry >>= 8;
    }
  }
  std::string out;
  for (const char c : text) {
    if (c != kAlphabet[0]) break;
    out.push_back('\0');
  }
  for (auto it = bytes.rbegin(); it != bytes.rend(); ++it) out.push_back(static_cast<char>(*it));
  return out;
}

// Over data that already ends in its own parity byte the result is 0, which is what
// decodeRecoveryKey() tests: 8B ^ 01 = 8A, and 8A ^ 8A = 0.
unsigned char parity(std::string_view bytes) {
  unsigned char p = 0;
  for (const char c : bytes) p ^= static_cast<unsigned char>(c);
  return p;
}

}  // namespace

std::string encodeRecoveryKey(const std::string& key) {
  if (key.size() != kRecoveryKeyBytes) throw CryptoError("Wiederherstellungsschlüssel: Schlüssel hat nicht 32 Bytes");
  std::string bytes(reinterpret_cast<const char*>(kPrefix), kPrefixBytes);
  bytes += key;
  bytes.push_back(static_cast<char>(parity(bytes)));
  const std::string plain = base58(bytes);
  wipe(bytes);
  std::string out;
  for (std::size_t i = 0; i < plain.size(); i += kGroup) {
    // The space goes before each group but the first, so the text does not end in one.
    if (i > 0) out.push_back(' ');
    out += plain.substr(i, kGroup);
  }
  return out;
}

std::string decodeRecoveryKey(const std::string& text) {
  std::string plain;
  std::copy_if(text.begin(), text.end(), std::back_inserter(plain),
               [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; });
  std::string bytes = unbase58(plain);
  // The length comes first because the prefix test reads bytes[0] and bytes[1], which an empty
  // text would not have.
  if (bytes.size() != kEncodedBytes) {
    wipe(bytes);
    throw RecoveryKeyError("Wiederherstellungsschlüssel: falsche Länge");
  }
  if (static_cast<unsigned char>(bytes[0]) != kPrefix[0] || static_cast<unsigned char>(bytes[1]) != kPrefix[1]) {
    wipe(bytes);
    throw RecoveryKeyError("Wiederherstellungsschlüssel: unbekannte Kennung");
  }
  if (parity(bytes) != 0) {
    wipe(bytes);
    throw RecoveryKeyError("Wiederherstellungsschlüssel: Prüfbyte stimmt nicht");
  }
  std::string key = bytes.substr(kPrefixBytes, kRecoveryKeyBytes);
  wipe(bytes);
  return key;
}

// Does a full decode, so a passphrase made only of base58 characters is still turned down unless
// length, prefix and parity all fit.
bool isRecoveryKey(const std::string& text) {
  try {
    std::string key = decodeRecoveryKey(text);
    wipe(key);
    return true;
  } catch (const RecoveryKeyError&) {
    return false;
  }
}

}  // namespace diz::native::crypto
