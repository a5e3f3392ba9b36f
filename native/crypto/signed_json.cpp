/*
 * Produces the byte-exact text that Matrix signatures cover, and signs and verifies JSON objects
 * with it. Signing and checking both go through signingForm, which drops the members outside the
 * signature and hands the rest to canonicalJson, so both sides work on the same bytes. Signing
 * throws on content that has no canonical form; checking answers false.
 */
#include "crypto/signed_json.h"

#include "crypto/crypto_error.h"
#include "crypto/olm_account.h"
#include "net/json.h"

#include <olm/olm.h>

#include <memory>

namespace diz::native::crypto {

namespace {

// nlohmann::json keeps its members in a std::map, which sorts by code point of the UTF-8 bytes.
nlohmann::json sorted(const Json& value) {
  switch (value.type()) {
    case Json::value_t::object: {
      nlohmann::json out = nlohmann::json::object();
      for (const auto& [key, member] : value.items()) out[key] = sorted(member);
      return out;
    }
    case Json::value_t::array: {
      nlohmann::json out = nlohmann::json::array();
      for (const Json& element : value) out.push_back(sorted(element));
      return out;
    }
    case Json::value_t::number_float: throw CryptoError("Signiertes JSON: Kommazahlen sind nicht erlaubt");
    // Scalars cross between the two JSON types as text. A string that is not valid UTF-8 makes
    // dump throw, which canonicalJson turns into a CryptoError.
    default: return nlohmann::json::parse(value.dump());
  }
}

}  // namespace

std::string canonicalJson(const Json& value) {
  try {
    return sorted(value).dump(-1, ' ', false, nlohmann::json::error_handler_t::strict);
  } catch (const nlohmann::json::exception& e) {
    throw CryptoError(std::string("Signiertes JSON: ") + e.what());
  }
}

std::string signingForm(const Json& object) {
  if (!object.is_object()) throw CryptoError("Signiertes JSON: kein Objekt");
  // Erasing happens on a copy, because the caller's object keeps both members.
  Json copy = object;
  copy.erase("signatures");
  copy.erase("unsigned");
  return canonicalJson(copy);
}

bool verifyEd25519(const std::string& ed25519Key, std::string_view message, const std::string& signature) {
  if (ed25519Key.empty() || signature.empty()) return false;
  // libolm builds the utility inside this buffer, so it must outlive the last call on it.
  auto memory = std::make_unique<std::uint8_t[]>(olm_utility_size());
  ::OlmUtility* utility = olm_utility(memory.get());
  std::string signatureBuffer = signature;  // libolm decodes in place
  const std::size_t result = olm_ed25519_verify(utility, ed25519Key.data(), ed25519Key.size(), message.data(),
                                                message.size(), signatureBuffer.data(), signatureBuffer.size());
  olm_clear_utility(utility);
  return result != olm_error();
}

void signJson(const OlmAccount& account, const std::string& userId, const std::string& deviceId, Json& object) {
  const std::string signature = account.sign(signingForm(object));
  // Missing levels are created and signatures already there stay. They remain valid, as
  // "signatures" is not part of the signed text.
  object["signatures"][userId]["ed25519:" + deviceId] = signature;
}

bool hasValidSignature(const Json& object, const std::string& userId, const std::string& keyId,
                       const std::string& ed25519Key) {
  if (!object.is_object()) return false;
  const auto signatures = object.find("signatures");
  if (signatures == object.end() || !signatures->is_object()) return false;
  const auto ofUser = signatures->find(userId);
  if (ofUser == signatures->end() || !ofUser->is_object()) return false;
  const auto signature = ofUser->find(keyId);
  if (signature == ofUser->end() || !signature->is_string()) return false;
  // An object without a canonical form, such as one holding 1.5, counts as not signed.
  try {
    return verifyEd25519(ed25519Key, signingForm(object), signature->get<std::string>());
  } catch (const CryptoError&) {
    return false;
  }
}

}  // namespace diz::native::crypto
