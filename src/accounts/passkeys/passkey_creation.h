#pragma once

#include "accounts/passkeys/passkey_service.h"
#include "backend/base/json.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace diz::accounts {

struct RelyingParty {
  std::string name;
  std::string id;
};

struct PasskeyUser {
  std::string displayName;
  std::string name;
  std::string id;  // base64url
};

struct CredentialParameter {
  std::string type;
  std::int64_t alg = 0;
};

struct AuthenticatorSelection {
  std::optional<std::string> authenticatorAttachment;
  bool requireResidentKey = false;
  std::string residentKey;
  std::string userVerification;
};

// What the platform is asked to create, read from the server's creation options (WebAuthn's
// JSON form, after PasskeyService::normalizeOptions).
struct PasskeyCreationOptions {
  std::string challenge;  // base64url; empty when the server sent none
  RelyingParty relyingParty;
  PasskeyUser user;
  std::optional<std::vector<CredentialParameter>> credentialParameters;
  std::optional<std::int64_t> timeout;
  std::vector<CredentialDescriptor> excludeCredentials;
  std::optional<AuthenticatorSelection> authenticatorSelection;
  std::optional<std::string> attestation;

  // Fails with DizError for a value of the wrong kind ("Expected "rp" to be a Map, got null").
  static PasskeyCreationOptions fromJson(const Json& options);
  // Keys in WebAuthn's order; what is unset (and an empty exclude list) is left out.
  Json toJson() const;
};

// What the platform hands back from a creation, as the server's finish request carries it.
struct PasskeyAttestation {
  std::string id;
  std::string rawId;
  std::string clientDataJson;
  std::string attestationObject;
  std::vector<std::optional<std::string>> transports;

  // "response" names only the transports that are set, and only when there is one.
  Json toJson() const;
};

}  // namespace diz::accounts
