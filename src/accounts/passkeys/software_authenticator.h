#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace diz::accounts {

// How a passkey ceremony failed, as platforms tell them apart.
enum class PasskeyFailure { Unsupported, AlreadyPresent, NoAccount, Cancelled, NoCredentials, Other };

class PasskeyError : public std::runtime_error {
 public:
  PasskeyError(PasskeyFailure kind, const std::string& message) : std::runtime_error(message), m_kind(kind) {}
  PasskeyFailure kind() const { return m_kind; }

 private:
  PasskeyFailure m_kind;
};

// What a WebAuthn ceremony hands back, every binary field base64url without padding.
struct AssertionAnswer {
  std::string credentialId;
  std::string clientDataJson;
  std::string authenticatorData;
  std::string signature;
  std::string userHandle;  // empty when the credential has none
};

struct AttestationAnswer {
  std::string credentialId;
  std::string clientDataJson;
  std::string attestationObject;
  std::vector<std::string> transports;
};

// A software authenticator in place of the platform's: P-256 keys made and kept in memory,
// ES256 signatures, the authenticator data and client data of WebAuthn, and attestation
// objects in CBOR with the "none" format or "packed" self attestation. Inputs and outputs in
// the binary form (challenge, ids, user handle as raw bytes) unless named otherwise.
class SoftwareAuthenticator {
 public:
  enum class Attestation { None, PackedSelf };

  // `origin` is what the client data names ("https://" + the relying party id for this app).
  // Keys are made and used only for the origin's own host as relying party, and the user is
  // reported present, never verified: nothing here checks who is at the keyboard.
  explicit SoftwareAuthenticator(std::string origin, Attestation attestation = Attestation::None);
  ~SoftwareAuthenticator();
  SoftwareAuthenticator(const SoftwareAuthenticator&) = delete;
  SoftwareAuthenticator& operator=(const SoftwareAuthenticator&) = delete;

  // A new credential. Fails with Other for a relying party that is not the origin's host, with
  // Unsupported when ES256 (-7) is not among the algorithms, with AlreadyPresent when one of the
  // excluded ids is held here.
  AttestationAnswer makeCredential(const std::string& rpId, const std::string& userHandle, const std::string& challenge,
                                   const std::vector<std::int64_t>& algorithms,
                                   const std::vector<std::string>& excludeCredentialIds);
  // An assertion by a credential for the relying party, among `allowCredentialIds` unless that
  // is empty. Fails with NoCredentials when none fits (always for another relying party).
  AssertionAnswer getAssertion(const std::string& rpId, const std::string& challenge,
                               const std::vector<std::string>& allowCredentialIds);

  std::size_t credentialCount() const;

  static std::string base64Url(const std::string& bytes);
  // None when the text is not base64url without padding.
  static std::optional<std::string> fromBase64Url(const std::string& text);

 private:
  struct Credential;

  std::string clientData(const std::string& type, const std::string& challenge) const;
  std::string ownHost() const;
  bool isOwnRelyingParty(const std::string& rpId) const;

  std::string m_origin;
  Attestation m_attestation;
  std::vector<std::unique_ptr<Credential>> m_credentials;
};

}  // namespace diz::accounts
