// The relying party's checks of WebAuthn answers (ES256 only): the client data, the
// authenticator data, an assertion's signature and a new credential's attestation ("none" or
// "packed" self attestation). Each check throws AppError 401 M_FORBIDDEN naming the fault.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace diz::testing::appserver {

struct NewCredential {
  std::string credentialId;
  std::string publicKey;  // uncompressed P-256 point
  std::uint32_t signCount = 0;
};

struct AssertionResult {
  std::string credentialId;
  std::uint32_t signCount = 0;
};

std::string sha256Bytes(const std::string& data);

// Checks clientDataJSON (type, challenge, origin) of `response`; answers its raw bytes.
std::string checkClientData(const nlohmann::ordered_json& response, const std::string& type,
                            const std::string& challenge, const std::string& origin);

// A "public-key" credential of navigator.credentials.create in its JSON form.
NewCredential checkAttestation(const nlohmann::ordered_json& credential, const std::string& challenge,
                               const std::string& rpId, const std::string& origin);

// A "public-key" credential of navigator.credentials.get: its raw credential id, to find the
// stored key, and then the checks against that key (uncompressed P-256 point).
std::string assertionCredentialId(const nlohmann::ordered_json& credential);
AssertionResult checkAssertion(const nlohmann::ordered_json& credential, const std::string& challenge,
                               const std::string& rpId, const std::string& origin, const std::string& publicKey);

}  // namespace diz::testing::appserver
