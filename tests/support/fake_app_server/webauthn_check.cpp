/*
 * Checks what a browser sends back when a passkey is created or used, and throws a 401 AppError at
 * the first thing that does not fit. For a new passkey, checkAttestation compares the client data,
 * unpacks the CBOR attestation and returns the credential id, public key and counter. For a
 * sign-in, assertionCredentialId names the credential so that the caller can find its stored key,
 * and checkAssertion then verifies the signature with that key. Both paths share the client data
 * and authenticator data checks.
 */
#include "webauthn_check.h"

#include "app_router.h"
#include "jwt_hs256.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/params.h>
#include <openssl/sha.h>

#include <memory>
#include <vector>

namespace diz::testing::appserver {
namespace {

// Never returns, so the code after a failed check may use the checked pointer or value without an
// else branch.
[[noreturn]] void refuse(const std::string& why) { throw AppError(401, "M_FORBIDDEN", "Passkey check failed: " + why); }

// The CBOR the attestation uses: maps, arrays, byte and text strings, integers.
struct CborValue {
  // integer stays 0 and bytes stays empty for kinds that don't use them, so comparing integer with
  // a nonzero number also rules out the other kinds.
  enum class Kind { Integer, Bytes, Text, Array, Map } kind = Kind::Integer;
  std::int64_t integer = 0;
  std::string bytes;             // also a text's UTF-8
  std::vector<CborValue> items;  // an array's items, a map's keys and values in turn
};

// Reads one value at a time and keeps its place. It holds a reference to the data, so the string
// must outlive the reader. Bytes after the value are not an error here; callers compare position()
// with the size to refuse them.
class CborReader {
 public:
  explicit CborReader(const std::string& data) : m_data(data) {}
  std::size_t position() const { return m_pos; }

  CborValue read(int depth = 0) {
    // Nested containers recurse, so input of many nested arrays would otherwise use up the stack.
    if (depth > 16) refuse("CBOR nested too deep");
    const std::uint8_t initial = byte();
    // The upper three bits are the type, the lower five the argument: 0xA3 is major 5 with
    // argument 3, a map of three pairs.
    const int major = initial >> 5U;
    const std::uint64_t argument = this->argument(initial & 31U);
    CborValue value;
    switch (major) {
      case 0: value.integer = static_cast<std::int64_t>(argument); break;
      // Negative integers are stored as -1 minus the argument: 0x26 has argument 6 and means -7.
      case 1: value.integer = -1 - static_cast<std::int64_t>(argument); break;
      case 2:
      case 3:
        // Compares with what is left instead of adding to m_pos, because a sum with a huge
        // argument could wrap around.
        if (argument > m_data.size() - m_pos) refuse("CBOR string runs past the end");
        value.kind = major == 2 ? CborValue::Kind::Bytes : CborValue::Kind::Text;
        value.bytes = m_data.substr(m_pos, argument);
        m_pos += argument;
        break;
      case 4:
      case 5: {
        value.kind = major == 4 ? CborValue::Kind::Array : CborValue::Kind::Map;
        const std::uint64_t count = major == 4 ? argument : argument * 2;
        // An item takes at least one byte, so a count above the remaining bytes cannot be met and
        // is refused before the loop starts.
        if (count > m_data.size() - m_pos) refuse("CBOR container runs past the end");
        for (std::uint64_t i = 0; i < count; ++i) value.items.push_back(read(depth + 1));
        break;
      }
      default: refuse("unsupported CBOR type");
    }
    return value;
  }

 private:
  std::uint8_t byte() {
    if (m_pos >= m_data.size()) refuse("CBOR ends early");
    return static_cast<std::uint8_t>(m_data[m_pos++]);
  }
  // Values below 24 are the argument itself; 24 to 27 announce 1, 2, 4 or 8 further bytes, highest
  // first. For 19 01 00 info is 25, and the two bytes give 256.
  std::uint64_t argument(unsigned info) {
    if (info < 24) return info;
    int length = 0;
    if (info == 24) length = 1;
    else if (info == 25) length = 2;
    else if (info == 26) length = 4;
    else if (info == 27) length = 8;
    else refuse("indefinite CBOR lengths are not allowed");
    std::uint64_t value = 0;
    for (int i = 0; i < length; ++i) value = (value << 8U) | byte();
    return value;
  }

  const std::string& m_data;
  std::size_t m_pos = 0;
};

// Returns the value of the first matching key, or null. Just the key that fits keyKind is
// compared, the other is ignored. The pointer leads into map and is valid as long as map is. The
// kind of map itself is not looked at, so callers check that it is a Map.
const CborValue* member(const CborValue& map, const CborValue::Kind keyKind, std::int64_t intKey,
                        const std::string& textKey) {
  for (std::size_t i = 0; i + 1 < map.items.size(); i += 2) {
    const CborValue& key = map.items[i];
    if (key.kind != keyKind) continue;
    if (keyKind == CborValue::Kind::Integer ? key.integer == intKey : key.bytes == textKey) return &map.items[i + 1];
  }
  return nullptr;
}
const CborValue* textMember(const CborValue& map, const std::string& key) {
  return member(map, CborValue::Kind::Text, 0, key);
}
const CborValue* intMember(const CborValue& map, std::int64_t key) {
  return member(map, CborValue::Kind::Integer, key, {});
}

// Returns the raw bytes behind a base64url field. A missing field, one that isn't a string or one
// that does not decode is refused, so callers need no check of their own.
std::string decodedField(const nlohmann::ordered_json& object, const char* key) {
  if (!object.is_object() || !object.contains(key) || !object[key].is_string()) refuse(std::string("missing ") + key);
  const auto decoded = homeserver::base64UrlDecode(object[key].get<std::string>());
  if (!decoded) refuse(std::string(key) + " is not base64url");
  return *decoded;
}

struct AuthenticatorData {
  std::string rpIdHash;
  std::uint8_t flags = 0;
  std::uint32_t signCount = 0;
  std::string attested;  // what follows the fixed 37 bytes
};

// The fixed part is 32 bytes of hash, one of flags and four of counter, 37 together.
AuthenticatorData parseAuthenticatorData(const std::string& data, const std::string& rpId) {
  if (data.size() < 37) refuse("authenticator data too short");
  AuthenticatorData out;
  out.rpIdHash = data.substr(0, 32);
  out.flags = static_cast<std::uint8_t>(data[32]);
  // The counter is big-endian: 00 00 01 02 becomes 258.
  for (int i = 33; i < 37; ++i) out.signCount = (out.signCount << 8U) | static_cast<std::uint8_t>(data[i]);
  out.attested = data.substr(37);
  // The hash ties the data to this relying party; an answer made for another rpId stops here.
  if (out.rpIdHash != sha256Bytes(rpId)) refuse("relying party hash differs");
  if ((out.flags & 0x01U) == 0) refuse("user not present");
  return out;
}

// One deleter for the three OpenSSL types, so every early exit through refuse still frees them.
struct KeyFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  void operator()(EVP_PKEY_CTX* ctx) const { EVP_PKEY_CTX_free(ctx); }
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

std::unique_ptr<EVP_PKEY, KeyFree> p256Key(const std::string& point) {
  std::unique_ptr<EVP_PKEY_CTX, KeyFree> ctx(EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr));
  EVP_PKEY* key = nullptr;
  // The parameters point into point's memory, without a copy. The casts are there because the
  // OSSL_PARAM constructors take non-const pointers.
  OSSL_PARAM params[] = {
      OSSL_PARAM_construct_utf8_string(OSSL_PKEY_PARAM_GROUP_NAME, const_cast<char*>("P-256"), 0),
      OSSL_PARAM_construct_octet_string(OSSL_PKEY_PARAM_PUB_KEY, const_cast<char*>(point.data()), point.size()),
      OSSL_PARAM_construct_end()};
  if (!ctx || EVP_PKEY_fromdata_init(ctx.get()) != 1 ||
      EVP_PKEY_fromdata(ctx.get(), &key, EVP_PKEY_PUBLIC_KEY, params) != 1) {
    refuse("unusable public key");
  }
  return std::unique_ptr<EVP_PKEY, KeyFree>(key);
}

// Takes the message unhashed, since EVP_DigestVerify applies SHA-256 itself. A signature that is
// wrong or not valid DER gives false, while an unusable key throws from p256Key.
bool verifyEs256(const std::string& publicKey, const std::string& message, const std::string& derSignature) {
  const auto key = p256Key(publicKey);
  std::unique_ptr<EVP_MD_CTX, KeyFree> ctx(EVP_MD_CTX_new());
  return ctx && EVP_DigestVerifyInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
         EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(derSignature.data()), derSignature.size(),
                          reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

// A COSE_Key of kty EC2, alg ES256, crv P-256 → the uncompressed point.
std::string coseP256(const CborValue& key) {
  // The COSE labels are 1 for the key type, 3 for the algorithm, and -1, -2 and -3 for curve, x
  // and y.
  const CborValue* kty = intMember(key, 1);
  const CborValue* alg = intMember(key, 3);
  const CborValue* crv = intMember(key, -1);
  const CborValue* x = intMember(key, -2);
  const CborValue* y = intMember(key, -3);
  if (key.kind != CborValue::Kind::Map || !kty || kty->integer != 2 || !alg || alg->integer != -7 || !crv ||
      crv->integer != 1 || !x || !y || x->kind != CborValue::Kind::Bytes || y->kind != CborValue::Kind::Bytes ||
      x->bytes.size() != 32 || y->bytes.size() != 32) {
    refuse("credential key is not an ES256 P-256 key");
  }
  // The prefix 0x04 marks an uncompressed point; with two coordinates of 32 bytes the key is 65
  // bytes long.
  return std::string(1, '\x04') + x->bytes + y->bytes;
}

void checkCredentialType(const nlohmann::ordered_json& credential) {
  if (!credential.is_object() || credential.value("type", "") != "public-key") refuse("type is not public-key");
  if (!credential.contains("response") || !credential["response"].is_object()) refuse("missing response");
  // Compares the decoded bytes, not the text of the two fields.
  if (decodedField(credential, "rawId") != decodedField(credential, "id")) refuse("id and rawId differ");
}

}  // namespace

std::string sha256Bytes(const std::string& data) {
  unsigned char digest[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest);
  // The length is given explicitly because a digest may contain zero bytes.
  return {reinterpret_cast<const char*>(digest), sizeof digest};
}

// The challenge is expected as raw bytes, not as base64url. The result is the client data exactly
// as received: the signature covers the hash of those bytes, and JSON written out again could
// differ from them.
std::string checkClientData(const nlohmann::ordered_json& response, const std::string& type,
                            const std::string& challenge, const std::string& origin) {
  std::string raw = decodedField(response, "clientDataJSON");
  const auto clientData = nlohmann::ordered_json::parse(raw, nullptr, false);
  if (!clientData.is_object()) refuse("client data is not JSON");
  if (clientData.value("type", "") != type) refuse("client data type is not " + type);
  if (decodedField(clientData, "challenge") != challenge) refuse("challenge differs");
  if (clientData.value("origin", "") != origin) refuse("origin differs");
  return raw;
}

NewCredential checkAttestation(const nlohmann::ordered_json& credential, const std::string& challenge,
                               const std::string& rpId, const std::string& origin) {
  checkCredentialType(credential);
  const auto& response = credential["response"];
  const std::string clientData = checkClientData(response, "webauthn.create", challenge, origin);
  const std::string attestation = decodedField(response, "attestationObject");
  CborReader reader(attestation);
  const CborValue object = reader.read();
  // One value must fill the whole object, so nothing unread can ride along.
  if (reader.position() != attestation.size()) refuse("bytes after the attestation object");
  const CborValue* fmt = textMember(object, "fmt");
  const CborValue* statement = textMember(object, "attStmt");
  const CborValue* authData = textMember(object, "authData");
  if (object.kind != CborValue::Kind::Map || !fmt || fmt->kind != CborValue::Kind::Text || !statement ||
      statement->kind != CborValue::Kind::Map || !authData || authData->kind != CborValue::Kind::Bytes) {
    refuse("attestation object lacks fmt, attStmt or authData");
  }
  const AuthenticatorData data = parseAuthenticatorData(authData->bytes, rpId);
  if ((data.flags & 0x40U) == 0) refuse("no attested credential data");
  const std::string& rest = data.attested;
  if (rest.size() < 18) refuse("attested credential data too short");
  // 16 bytes of authenticator id come first, then the length of the credential id, high byte
  // first: 00 20 means 32. The id thus starts at offset 18 and the key follows it.
  const std::size_t idLength = (static_cast<std::uint8_t>(rest[16]) << 8U) | static_cast<std::uint8_t>(rest[17]);
  if (idLength == 0 || idLength > 1023 || rest.size() < 18 + idLength) refuse("bad credential id length");
  NewCredential out;
  out.credentialId = rest.substr(18, idLength);
  // Kept in a named string because the reader refers to it. The key must reach to the end, so
  // authenticator data with extensions after it is refused.
  const std::string keyBytes = rest.substr(18 + idLength);
  CborReader keyReader(keyBytes);
  out.publicKey = coseP256(keyReader.read());
  if (keyReader.position() != keyBytes.size()) refuse("bytes after the credential key");
  out.signCount = data.signCount;
  // The id outside the attestation must be the one inside the authenticator data.
  if (out.credentialId != decodedField(credential, "rawId")) refuse("credential id differs from rawId");

  // The signature covers the authenticator data followed by the hash of the client data, in this
  // order.
  const std::string signedBytes = authData->bytes + sha256Bytes(clientData);
  if (fmt->bytes == "none") {
    if (!statement->items.empty()) refuse("none attestation with a statement");
  } else if (fmt->bytes == "packed") {
    // In self attestation the new credential key signs for itself, so the key just read is the one
    // to verify with. A certificate chain in x5c would call for another key and is refused.
    const CborValue* alg = textMember(*statement, "alg");
    const CborValue* sig = textMember(*statement, "sig");
    if (textMember(*statement, "x5c") != nullptr) refuse("only self attestation is accepted");
    if (!alg || alg->integer != -7 || !sig || sig->kind != CborValue::Kind::Bytes) refuse("packed statement malformed");
    if (!verifyEs256(out.publicKey, signedBytes, sig->bytes)) refuse("attestation signature invalid");
  } else {
    refuse("unsupported attestation format " + fmt->bytes);
  }
  return out;
}

std::string assertionCredentialId(const nlohmann::ordered_json& credential) {
  checkCredentialType(credential);
  return decodedField(credential, "rawId");
}

// Expects a credential that assertionCredentialId has already accepted, because response is read
// before the type check at the end. An empty publicKey is how the caller says that no key is
// stored for the credential.
AssertionResult checkAssertion(const nlohmann::ordered_json& credential, const std::string& challenge,
                               const std::string& rpId, const std::string& origin, const std::string& publicKey) {
  if (publicKey.empty()) refuse("unknown credential");
  const auto& response = credential["response"];
  const std::string clientData = checkClientData(response, "webauthn.get", challenge, origin);
  const std::string authData = decodedField(response, "authenticatorData");
  const AuthenticatorData data = parseAuthenticatorData(authData, rpId);
  if (!verifyEs256(publicKey, authData + sha256Bytes(clientData), decodedField(response, "signature"))) {
    refuse("signature invalid");
  }
  // The counter is handed back without being compared with an earlier one.
  return AssertionResult{assertionCredentialId(credential), data.signCount};
}

}  // namespace diz::testing::appserver
