#include "accounts/passkeys/software_authenticator.h"

#include "accounts/passkeys/cbor_writer.h"

#include <openssl/core_names.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/sha.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>
#include <cctype>

namespace diz::accounts {
namespace {

constexpr std::int64_t kEs256 = -7;
constexpr std::uint8_t kUserPresent = 0x01;
constexpr std::uint8_t kAttestedData = 0x40;
const char kUrlAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

std::string sha256(const std::string& data) {
  std::array<unsigned char, SHA256_DIGEST_LENGTH> digest{};
  SHA256(reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest.data());
  return {reinterpret_cast<const char*>(digest.data()), digest.size()};
}

std::string randomBytes(std::size_t count) {
  std::string out(count, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), static_cast<int>(count)) != 1) {
    throw PasskeyError(PasskeyFailure::Other, "no secure random bytes");
  }
  return out;
}

std::string bigEndian32(std::uint32_t value) {
  std::string out;
  for (int shift = 24; shift >= 0; shift -= 8)
    out += static_cast<char>((value >> static_cast<unsigned>(shift)) & 0xFFU);
  return out;
}

struct OpenSslFree {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
  void operator()(EVP_MD_CTX* ctx) const { EVP_MD_CTX_free(ctx); }
};

}  // namespace

struct SoftwareAuthenticator::Credential {
  std::string id;
  std::string rpId;
  std::string userHandle;
  std::unique_ptr<EVP_PKEY, OpenSslFree> key;
  std::uint32_t signCount = 0;

  // The uncompressed point 04 | x | y.
  std::string publicPoint() const {
    std::array<unsigned char, 65> point{};
    std::size_t length = 0;
    if (EVP_PKEY_get_octet_string_param(key.get(), OSSL_PKEY_PARAM_PUB_KEY, point.data(), point.size(), &length) != 1 ||
        length != point.size()) {
      throw PasskeyError(PasskeyFailure::Other, "public key unreadable");
    }
    return {reinterpret_cast<const char*>(point.data()), length};
  }

  // ES256: ECDSA over SHA-256, DER encoded as WebAuthn carries it.
  std::string sign(const std::string& message) const {
    std::unique_ptr<EVP_MD_CTX, OpenSslFree> ctx(EVP_MD_CTX_new());
    std::size_t length = 0;
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1 ||
        EVP_DigestSign(ctx.get(), nullptr, &length, reinterpret_cast<const unsigned char*>(message.data()),
                       message.size()) != 1) {
      throw PasskeyError(PasskeyFailure::Other, "signing failed");
    }
    std::string signature(length, '\0');
    if (EVP_DigestSign(ctx.get(), reinterpret_cast<unsigned char*>(signature.data()), &length,
                       reinterpret_cast<const unsigned char*>(message.data()), message.size()) != 1) {
      throw PasskeyError(PasskeyFailure::Other, "signing failed");
    }
    signature.resize(length);
    return signature;
  }
};

SoftwareAuthenticator::SoftwareAuthenticator(std::string origin, Attestation attestation)
    : m_origin(std::move(origin)), m_attestation(attestation) {}

std::string SoftwareAuthenticator::ownHost() const {
  // "https://" host [":" port]: the host, lower-cased.
  static const std::string scheme = "https://";
  if (m_origin.compare(0, scheme.size(), scheme) != 0) return {};
  std::string host = m_origin.substr(scheme.size());
  host = host.substr(0, host.find_first_of(":/"));
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return host;
}

bool SoftwareAuthenticator::isOwnRelyingParty(const std::string& rpId) const {
  const std::string host = ownHost();
  return !host.empty() && rpId == host;
}

SoftwareAuthenticator::~SoftwareAuthenticator() = default;

std::size_t SoftwareAuthenticator::credentialCount() const { return m_credentials.size(); }

std::string SoftwareAuthenticator::base64Url(const std::string& bytes) {
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (const char c : bytes) {
    value = (value << 8U) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kUrlAlphabet[(value >> static_cast<unsigned>(bits)) & 63U];
    }
  }
  if (bits > 0) out += kUrlAlphabet[(value << static_cast<unsigned>(6 - bits)) & 63U];
  return out;
}

std::optional<std::string> SoftwareAuthenticator::fromBase64Url(const std::string& text) {
  const std::string alphabet = kUrlAlphabet;
  std::string out;
  unsigned value = 0;
  int bits = 0;
  for (const char c : text) {
    const std::size_t digit = alphabet.find(c);
    if (digit == std::string::npos) return std::nullopt;
    value = (value << 6U) | static_cast<unsigned>(digit);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((value >> static_cast<unsigned>(bits)) & 0xFFU);
    }
  }
  if (bits >= 6) return std::nullopt;
  return out;
}

std::string SoftwareAuthenticator::clientData(const std::string& type, const std::string& challenge) const {
  return nlohmann::ordered_json{{"type", type},
                                {"challenge", base64Url(challenge)},
                                {"origin", m_origin},
                                {"crossOrigin", false}}
      .dump();
}

AttestationAnswer SoftwareAuthenticator::makeCredential(const std::string& rpId, const std::string& userHandle,
                                                        const std::string& challenge,
                                                        const std::vector<std::int64_t>& algorithms,
                                                        const std::vector<std::string>& excludeCredentialIds) {
  // A server may name any relying party; a key made for another would sign in there.
  if (!isOwnRelyingParty(rpId)) throw PasskeyError(PasskeyFailure::Other, "relying party is not the app's server");
  if (std::find(algorithms.begin(), algorithms.end(), kEs256) == algorithms.end()) {
    throw PasskeyError(PasskeyFailure::Unsupported, "no supported algorithm offered");
  }
  for (const auto& held : m_credentials) {
    if (held->rpId == rpId &&
        std::find(excludeCredentialIds.begin(), excludeCredentialIds.end(), held->id) != excludeCredentialIds.end()) {
      throw PasskeyError(PasskeyFailure::AlreadyPresent, "credential already present");
    }
  }
  auto credential = std::make_unique<Credential>();
  credential->id = randomBytes(16);
  credential->rpId = rpId;
  credential->userHandle = userHandle;
  credential->key.reset(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
  if (!credential->key) throw PasskeyError(PasskeyFailure::Other, "key generation failed");

  const std::string point = credential->publicPoint();
  CborWriter coseKey;
  coseKey.map(5).integer(1).integer(2).integer(3).integer(kEs256).integer(-1).integer(1);
  coseKey.integer(-2).bytes(point.substr(1, 32)).integer(-3).bytes(point.substr(33, 32));

  std::string authData = sha256(rpId);
  // Present, not verified: nothing here checks who is at the keyboard.
  authData += static_cast<char>(kUserPresent | kAttestedData);
  authData += bigEndian32(credential->signCount);
  authData += std::string(16, '\0');  // AAGUID: none for a software authenticator
  authData += static_cast<char>((credential->id.size() >> 8U) & 0xFFU);
  authData += static_cast<char>(credential->id.size() & 0xFFU);
  authData += credential->id;
  authData += coseKey.data();

  const std::string clientDataJson = clientData("webauthn.create", challenge);
  CborWriter object;
  // Keys in canonical order: shorter first.
  object.map(3).text("fmt").text(m_attestation == Attestation::None ? "none" : "packed").text("attStmt");
  if (m_attestation == Attestation::None) {
    object.map(0);
  } else {
    // Self attestation: signed by the new credential's own key.
    object.map(2).text("alg").integer(kEs256).text("sig").bytes(credential->sign(authData + sha256(clientDataJson)));
  }
  object.text("authData").bytes(authData);

  AttestationAnswer answer{base64Url(credential->id),
                           base64Url(clientDataJson),
                           base64Url(object.data()),
                           {"internal"}};
  m_credentials.push_back(std::move(credential));
  return answer;
}

AssertionAnswer SoftwareAuthenticator::getAssertion(const std::string& rpId, const std::string& challenge,
                                                    const std::vector<std::string>& allowCredentialIds) {
  const auto fits = [&](const std::unique_ptr<Credential>& held) {
    return isOwnRelyingParty(rpId) && held->rpId == rpId &&
           (allowCredentialIds.empty() ||
            std::find(allowCredentialIds.begin(), allowCredentialIds.end(), held->id) != allowCredentialIds.end());
  };
  const auto found = std::find_if(m_credentials.begin(), m_credentials.end(), fits);
  if (found == m_credentials.end()) throw PasskeyError(PasskeyFailure::NoCredentials, "no credential for " + rpId);
  Credential& credential = **found;
  ++credential.signCount;
  std::string authData = sha256(rpId);
  authData += static_cast<char>(kUserPresent);
  authData += bigEndian32(credential.signCount);
  const std::string clientDataJson = clientData("webauthn.get", challenge);
  return AssertionAnswer{base64Url(credential.id), base64Url(clientDataJson), base64Url(authData),
                         base64Url(credential.sign(authData + sha256(clientDataJson))),
                         base64Url(credential.userHandle)};
}

}  // namespace diz::accounts
