#include "accounts/passkeys/passkey_service.h"

#include "accounts/passkeys/passkey_creation.h"

#include "base/diz_error.h"
#include "base/text.h"

#include <QMap>

namespace diz::accounts {
namespace {

std::vector<CredentialDescriptor> descriptorsOf(const Json& list) {
  std::vector<CredentialDescriptor> out;
  if (!list.is_array()) return out;
  for (const Json& entry : list) {
    const auto text = [&](const char* key) {
      if (!entry.is_object() || !entry.contains(key) || !entry[key].is_string()) {
        throw DizError(QStringLiteral("Passkey-Beschreibung ohne ") + QString::fromLatin1(key));
      }
      return entry[key].get<std::string>();
    };
    CredentialDescriptor descriptor{text("type"), text("id"), {}};
    if (!entry.contains("transports") || !entry["transports"].is_array()) {
      throw DizError(QStringLiteral("Passkey-Beschreibung ohne transports"));
    }
    for (const Json& transport : entry["transports"]) {
      if (!transport.is_string()) throw DizError(QStringLiteral("Passkey-Beschreibung mit falschem transports"));
      descriptor.transports.push_back(transport.get<std::string>());
    }
    out.push_back(std::move(descriptor));
  }
  return out;
}

std::string textOr(const Json& object, const char* key) {
  return object.contains(key) && object[key].is_string() ? object[key].get<std::string>() : std::string();
}

// The raw ids of descriptors, for the authenticator; an id that is not base64url fails the
// ceremony before anything is shown, as platforms do.
std::vector<std::string> rawIds(const std::vector<CredentialDescriptor>& descriptors) {
  std::vector<std::string> out;
  for (const CredentialDescriptor& descriptor : descriptors) {
    const auto raw = SoftwareAuthenticator::fromBase64Url(descriptor.id);
    if (!raw) throw PasskeyError(PasskeyFailure::Other, "credential id is not base64url");
    out.push_back(*raw);
  }
  return out;
}

// A credential in the WebAuthn JSON form the server expects.
Json credentialJson(const std::string& id, Json response) {
  return Json{{"id", id},
              {"rawId", id},
              {"type", "public-key"},
              {"response", std::move(response)},
              {"clientExtensionResults", Json::object()}};
}

std::string rawOf(const std::string& base64Url, const char* what) {
  const auto raw = SoftwareAuthenticator::fromBase64Url(base64Url);
  if (!raw) throw PasskeyError(PasskeyFailure::Other, std::string(what) + " is not base64url");
  return *raw;
}

}  // namespace

SoftwarePasskeyClient::SoftwarePasskeyClient(std::shared_ptr<SoftwareAuthenticator> authenticator)
    : m_authenticator(std::move(authenticator)) {}

QCoro::Task<AssertionAnswer> SoftwarePasskeyClient::signIn(PasskeySignInRequest request) {
  const std::vector<std::string> allowed =
      rawIds(request.allowCredentials.value_or(std::vector<CredentialDescriptor>{}));
  co_return m_authenticator->getAssertion(request.rpId, rawOf(request.challenge, "challenge"), allowed);
}

QCoro::Task<AttestationAnswer> SoftwarePasskeyClient::create(PasskeyCreationRequest request) {
  co_return m_authenticator->makeCredential(request.rpId, rawOf(request.userHandle, "user id"),
                                            rawOf(request.challenge, "challenge"), request.algorithms,
                                            rawIds(request.excludeCredentials));
}

PasskeyService::PasskeyService(std::shared_ptr<PasskeyClient> client) : m_client(std::move(client)) {}

std::shared_ptr<PasskeyService> makeSoftwarePasskeys() {
  const QString rpId = qEnvironmentVariable("VYNORA_PASSKEY_RP_ID", QStringLiteral("vynora.example"));
  return std::make_shared<PasskeyService>(
      std::make_shared<SoftwarePasskeyClient>(std::make_shared<SoftwareAuthenticator>("https://" + toStdString(rpId))));
}

Json PasskeyService::normalizeOptions(const Json& options) {
  Json copy = options.contains("publicKey") && options["publicKey"].is_object() ? options["publicKey"] : options;
  if (copy.contains("authenticatorSelection") && copy["authenticatorSelection"].is_object()) {
    Json selection = copy["authenticatorSelection"];
    if (!selection.contains("requireResidentKey")) selection["requireResidentKey"] = false;
    if (!selection.contains("residentKey")) selection["residentKey"] = "discouraged";
    if (!selection.contains("userVerification")) selection["userVerification"] = "preferred";
    copy["authenticatorSelection"] = selection;
  }
  return copy;
}

PasskeySignInRequest PasskeyService::signInRequestOf(const Json& options) {
  PasskeySignInRequest request;
  request.rpId = textOr(options, "rpId");
  request.challenge = textOr(options, "challenge");
  if (options.contains("timeout") && options["timeout"].is_number_integer()) {
    request.timeoutMs = options["timeout"].get<std::int64_t>();
  }
  if (options.contains("userVerification") && options["userVerification"].is_string()) {
    request.userVerification = options["userVerification"].get<std::string>();
  }
  if (options.contains("allowCredentials")) {
    std::vector<CredentialDescriptor> allowed = descriptorsOf(options["allowCredentials"]);
    if (!allowed.empty()) request.allowCredentials = std::move(allowed);
  }
  return request;
}

Json PasskeyService::assertionJson(const AssertionAnswer& answer) {
  Json response{{"clientDataJSON", answer.clientDataJson},
                {"authenticatorData", answer.authenticatorData},
                {"signature", answer.signature}};
  if (!answer.userHandle.empty()) response["userHandle"] = answer.userHandle;
  return credentialJson(answer.credentialId, std::move(response));
}

QCoro::Task<Json> PasskeyService::signIn(Json options) {
  const PasskeySignInRequest request = signInRequestOf(normalizeOptions(options));
  // The client outlives this service's callers: it is shared.
  const std::shared_ptr<PasskeyClient> client = m_client;
  const AssertionAnswer answer = co_await client->signIn(request);
  co_return assertionJson(answer);
}

QCoro::Task<Json> PasskeyService::createCredential(Json options) {
  const PasskeyCreationOptions read = PasskeyCreationOptions::fromJson(normalizeOptions(options));
  PasskeyCreationRequest request;
  request.rpId = read.relyingParty.id;
  request.userHandle = read.user.id;
  // A user id may carry up to two "=" of padding; the platform takes it without them.
  for (int i = 0; i < 2 && !request.userHandle.empty() && request.userHandle.back() == '='; ++i) {
    request.userHandle.pop_back();
  }
  request.challenge = read.challenge;
  for (const CredentialParameter& parameter : read.credentialParameters.value_or(std::vector<CredentialParameter>{})) {
    request.algorithms.push_back(parameter.alg);
  }
  request.excludeCredentials = read.excludeCredentials;
  const std::shared_ptr<PasskeyClient> client = m_client;
  const AttestationAnswer answer = co_await client->create(request);
  PasskeyAttestation attestation{answer.credentialId,
                                 answer.credentialId,
                                 answer.clientDataJson,
                                 answer.attestationObject,
                                 {}};
  for (const std::string& transport : answer.transports) attestation.transports.emplace_back(transport);
  co_return attestation.toJson();
}

QString passkeyErrorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PasskeyError& failure) {
    switch (failure.kind()) {
      case PasskeyFailure::Unsupported:
        return QStringLiteral(
            "Dieses Gerät unterstützt keine Passkeys. Bitte prüfe, ob ein Systemupdate verfügbar ist.");
      case PasskeyFailure::AlreadyPresent:
        return QStringLiteral("Für diesen Nutzernamen existiert auf diesem Gerät bereits ein Passkey.");
      case PasskeyFailure::NoAccount:
        return QStringLiteral(
            "Für Passkeys muss auf diesem Gerät ein Google-Konto angemeldet sein. Bitte anmelden und erneut "
            "versuchen.");
      case PasskeyFailure::Cancelled: return QStringLiteral("Vorgang abgebrochen — bitte erneut versuchen.");
      default: break;
    }
  } catch (...) {
  }
  return QStringLiteral("Passkey-Erstellung fehlgeschlagen. Bitte erneut versuchen.");
}

}  // namespace diz::accounts
