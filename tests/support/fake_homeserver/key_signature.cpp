/*
 * Checks an ed25519 signature inside a JSON object. hasKeySignature looks up the signature by user
 * and key id, canonicalSigningForm rebuilds the text that was signed, and OpenSSL verifies one
 * against the other. A missing entry, a wrong type, undecodable base64 or a wrong length all end
 * in false.
 */
#include "key_signature.h"

#include <openssl/evp.h>

#include <memory>
#include <optional>

namespace diz::testing::homeserver {
namespace {

// Json keeps insertion order, whereas nlohmann::json sorts its keys, so copying level by level
// does the sorting: {"b":1,"a":{"d":2,"c":3}} becomes {"a":{"c":3,"d":2},"b":1}. Arrays keep their
// order, and plain values cross between the two types as text.
nlohmann::json sortedForSigning(const Json& value) {
  if (value.is_object()) {
    nlohmann::json out = nlohmann::json::object();
    for (const auto& [key, member] : value.items()) out[key] = sortedForSigning(member);
    return out;
  }
  if (value.is_array()) {
    nlohmann::json out = nlohmann::json::array();
    for (const Json& element : value) out.push_back(sortedForSigning(element));
    return out;
  }
  return nlohmann::json::parse(value.dump());
}

std::optional<std::string> unpaddedBase64Bytes(const std::string& text) {
  std::string out;
  unsigned int bits = 0;
  int count = 0;
  for (const char c : text) {
    int v = -1;
    if (c >= 'A' && c <= 'Z') v = c - 'A';
    if (c >= 'a' && c <= 'z') v = c - 'a' + 26;
    if (c >= '0' && c <= '9') v = c - '0' + 52;
    if (c == '+') v = 62;
    if (c == '/') v = 63;
    // Padding is refused here too, since '=' has no value in this alphabet.
    if (v < 0) return std::nullopt;
    // At most 6 unwritten bits wait before each symbol, so keeping 24 loses nothing and stops old
    // bits piling up.
    bits = ((bits << 6) | static_cast<unsigned int>(v)) & 0xFFFFFFu;
    count += 6;
    if (count >= 8) {
      count -= 8;
      out.push_back(static_cast<char>((bits >> count) & 0xFF));
    }
  }
  return out;
}

bool ed25519Verifies(const std::string& publicKey, const std::string& message, const std::string& signature) {
  const auto key = unpaddedBase64Bytes(publicKey);
  const auto sig = unpaddedBase64Bytes(signature);
  // 43 symbols decode to a 32-byte key and 86 to a 64-byte signature; the spare 2 and 4 bits are
  // dropped.
  if (!key || !sig || key->size() != 32 || sig->size() != 64) return false;
  std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> pkey(
      EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr, reinterpret_cast<const unsigned char*>(key->data()),
                                  key->size()),
      &EVP_PKEY_free);
  if (!pkey) return false;
  std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
  // No digest is named because Ed25519 does its own hashing; OpenSSL then takes the whole message
  // in a single EVP_DigestVerify call.
  if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, pkey.get()) != 1) return false;
  return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(sig->data()), sig->size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

}  // namespace

std::string canonicalSigningForm(const Json& object) {
  Json copy = object;
  // Only the top-level members go; members of the same names deeper inside stay part of the signed
  // text.
  copy.erase("signatures");
  copy.erase("unsigned");
  return sortedForSigning(copy).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

bool hasKeySignature(const Json& object, const std::string& userId, const std::string& keyId,
                     const std::string& publicKey) {
  if (!object.is_object() || publicKey.empty()) return false;
  const auto signatures = object.find("signatures");
  if (signatures == object.end() || !signatures->is_object()) return false;
  const auto ofUser = signatures->find(userId);
  if (ofUser == signatures->end() || !ofUser->is_object()) return false;
  const auto signature = ofUser->find(keyId);
  if (signature == ofUser->end() || !signature->is_string()) return false;
  return ed25519Verifies(publicKey, canonicalSigningForm(object), signature->get<std::string>());
}

}  // namespace diz::testing::homeserver
