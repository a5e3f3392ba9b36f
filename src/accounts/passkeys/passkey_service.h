#pragma once

#include "accounts/passkeys/software_authenticator.h"
#include "backend/base/json.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace diz::accounts {

struct CredentialDescriptor {
  std::string type;
  std::string id;  // base64url
  std::vector<std::string> transports;
};

// What the sign-in ceremony is asked, read from the server's request options.
struct PasskeySignInRequest {
  std::string rpId;
  std::string challenge;  // base64url
  std::optional<std::int64_t> timeoutMs;
  std::optional<std::string> userVerification;
  // None when the list is missing or empty: any discoverable credential may answer.
  std::optional<std::vector<CredentialDescriptor>> allowCredentials;
  bool preferImmediatelyAvailableCredentials = true;
};

struct PasskeyCreationRequest {
  std::string rpId;
  std::string userHandle;  // base64url
  std::string challenge;   // base64url
  std::vector<std::int64_t> algorithms;
  std::vector<CredentialDescriptor> excludeCredentials;
};

// The platform's passkeys. Failures are PasskeyError with the platform's kind.
class PasskeyClient {
 public:
  virtual ~PasskeyClient() = default;
  virtual QCoro::Task<AssertionAnswer> signIn(PasskeySignInRequest request) = 0;
  virtual QCoro::Task<AttestationAnswer> create(PasskeyCreationRequest request) = 0;
};

// This desktop has no platform passkeys: a software authenticator holds the keys in memory.
class SoftwarePasskeyClient : public PasskeyClient {
 public:
  explicit SoftwarePasskeyClient(std::shared_ptr<SoftwareAuthenticator> authenticator);
  QCoro::Task<AssertionAnswer> signIn(PasskeySignInRequest request) override;
  QCoro::Task<AttestationAnswer> create(PasskeyCreationRequest request) override;

 private:
  std::shared_ptr<SoftwareAuthenticator> m_authenticator;
};

// The app's entry to passkeys: the server's options JSON into a platform request, and the
// platform's answer into the credential JSON the server expects. Nothing is caught here.
class PasskeyService {
 public:
  explicit PasskeyService(std::shared_ptr<PasskeyClient> client);

  // {"publicKey": …} unwrapped; a copied "authenticatorSelection" completed with
  // "requireResidentKey" false, "residentKey" "discouraged", "userVerification" "preferred"
  // where missing. The caller's options stay as they are.
  static Json normalizeOptions(const Json& options);
  // Fails with DizError for a descriptor without its text "type", "id" or list "transports".
  static PasskeySignInRequest signInRequestOf(const Json& options);
  static Json assertionJson(const AssertionAnswer& answer);

  // The sign-in ceremony: options in, assertion JSON out.
  QCoro::Task<Json> signIn(Json options);
  // The registration ceremony: creation options in, credential JSON out. Fails with DizError when
  // the options do not read (PasskeyCreationOptions::fromJson), else as the platform fails.
  QCoro::Task<Json> createCredential(Json options);

 private:
  std::shared_ptr<PasskeyClient> m_client;
};

// This desktop's passkeys: the software authenticator (origin "https://" + the `rpId` setting,
// VYNORA_PASSKEY_RP_ID). The composition root makes the app's one once: its keys live as long as
// the app, across sign-outs, as a platform's passkeys would.
std::shared_ptr<PasskeyService> makeSoftwarePasskeys();

// The user's text for a failed passkey creation, by the kind of failure.
QString passkeyErrorText(const std::exception_ptr& error);

}  // namespace diz::accounts
