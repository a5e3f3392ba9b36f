#include "accounts/passkeys/passkey_creation.h"

#include "base/diz_error.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace diz::accounts {
namespace {

[[noreturn]] void wrongKind(const char* key, const char* expected, const Json* found) {
  const std::string kind = found ? std::string(found->type_name()) : std::string("null");
  throw DizError(QStringLiteral("Expected \"%1\" to be a %2, got %3")
                     .arg(QString::fromLatin1(key), QString::fromLatin1(expected), QString::fromStdString(kind)));
}

const Json* find(const Json& object, const char* key) {
  const auto found = object.find(key);
  return found == object.end() || found->is_null() ? nullptr : &*found;
}

const Json& mapAt(const Json& object, const char* key) {
  const Json* value = find(object, key);
  if (!value || !value->is_object()) wrongKind(key, "Map", value);
  return *value;
}

std::string textAt(const Json& object, const char* key) {
  const Json* value = find(object, key);
  if (!value || !value->is_string()) wrongKind(key, "String", value);
  return value->get<std::string>();
}

std::optional<std::string> optionalTextAt(const Json& object, const char* key) {
  const Json* value = find(object, key);
  if (!value) return std::nullopt;
  if (!value->is_string()) wrongKind(key, "String", value);
  return value->get<std::string>();
}

const Json* optionalListAt(const Json& object, const char* key) {
  const Json* value = find(object, key);
  if (value && !value->is_array()) wrongKind(key, "List", value);
  return value;
}

bool boolAt(const Json& object, const char* key) {
  const Json* value = find(object, key);
  if (!value || !value->is_boolean()) wrongKind(key, "bool", value);
  return value->get<bool>();
}

CredentialDescriptor descriptorOf(const Json& entry) {
  if (!entry.is_object()) wrongKind("excludeCredentials", "Map", &entry);
  CredentialDescriptor descriptor{textAt(entry, "type"), textAt(entry, "id"), {}};
  const Json* transports = optionalListAt(entry, "transports");
  if (!transports) wrongKind("transports", "List", nullptr);
  for (const Json& transport : *transports) {
    if (!transport.is_string()) wrongKind("transports", "String", &transport);
    descriptor.transports.push_back(transport.get<std::string>());
  }
  return descriptor;
}

Json descriptorJson(const CredentialDescriptor& descriptor) {
  return Json{{"type", descriptor.type}, {"id", descriptor.id}, {"transports", descriptor.transports}};
}

}  // namespace

PasskeyCreationOptions PasskeyCreationOptions::fromJson(const Json& options) {
  if (!options.is_object()) wrongKind("options", "Map", &options);
  PasskeyCreationOptions read;
  const Json* exclude = optionalListAt(options, "excludeCredentials");
  const Json& rp = mapAt(options, "rp");
  const Json& user = mapAt(options, "user");
  const Json* parameters = optionalListAt(options, "pubKeyCredParams");
  read.challenge = optionalTextAt(options, "challenge").value_or(std::string());
  read.relyingParty = RelyingParty{textAt(rp, "name"), textAt(rp, "id")};
  read.user = PasskeyUser{textAt(user, "displayName"), textAt(user, "name"), textAt(user, "id")};
  if (exclude) {
    for (const Json& entry : *exclude) read.excludeCredentials.push_back(descriptorOf(entry));
  }
  const Json* selection = find(options, "authenticatorSelection");
  if (selection && selection->is_object()) {
    read.authenticatorSelection = AuthenticatorSelection{
        optionalTextAt(*selection, "authenticatorAttachment"), boolAt(*selection, "requireResidentKey"),
        textAt(*selection, "residentKey"), textAt(*selection, "userVerification")};
  }
  if (parameters) {
    read.credentialParameters.emplace();
    for (const Json& entry : *parameters) {
      if (!entry.is_object()) wrongKind("pubKeyCredParams", "Map", &entry);
      const Json* alg = find(entry, "alg");
      if (!alg || !alg->is_number()) wrongKind("alg", "num", alg);
      // A fraction is cut off, as a number's integer part is.
      const auto value =
          alg->is_number_float() ? static_cast<std::int64_t>(std::trunc(alg->get<double>())) : alg->get<std::int64_t>();
      read.credentialParameters->push_back(CredentialParameter{textAt(entry, "type"), value});
    }
  }
  if (const Json* timeout = find(options, "timeout")) {
    if (!timeout->is_number_integer()) wrongKind("timeout", "int", timeout);
    read.timeout = timeout->get<std::int64_t>();
  }
  read.attestation = optionalTextAt(options, "attestation");
  return read;
}

Json PasskeyCreationOptions::toJson() const {
  Json out{{"challenge", challenge},
           {"rp", Json{{"name", relyingParty.name}, {"id", relyingParty.id}}},
           {"user", Json{{"displayName", user.displayName}, {"name", user.name}, {"id", user.id}}}};
  if (credentialParameters) {
    Json list = Json::array();
    for (const CredentialParameter& parameter : *credentialParameters) {
      list.push_back(Json{{"type", parameter.type}, {"alg", parameter.alg}});
    }
    out["pubKeyCredParams"] = std::move(list);
  }
  if (timeout) out["timeout"] = *timeout;
  if (!excludeCredentials.empty()) {
    Json list = Json::array();
    for (const CredentialDescriptor& descriptor : excludeCredentials) list.push_back(descriptorJson(descriptor));
    out["excludeCredentials"] = std::move(list);
  }
  if (authenticatorSelection) {
    Json selection = Json::object();
    if (authenticatorSelection->authenticatorAttachment) {
      selection["authenticatorAttachment"] = *authenticatorSelection->authenticatorAttachment;
    }
    selection["requireResidentKey"] = authenticatorSelection->requireResidentKey;
    selection["residentKey"] = authenticatorSelection->residentKey;
    selection["userVerification"] = authenticatorSelection->userVerification;
    out["authenticatorSelection"] = std::move(selection);
  }
  if (attestation) out["attestation"] = *attestation;
  return out;
}

Json PasskeyAttestation::toJson() const {
  Json response{{"clientDataJSON", clientDataJson}, {"attestationObject", attestationObject}};
  Json named = Json::array();
  for (const std::optional<std::string>& transport : transports) {
    if (transport) named.push_back(*transport);
  }
  if (!named.empty()) response["transports"] = std::move(named);
  return Json{{"id", id},
              {"rawId", rawId},
              {"type", "public-key"},
              {"response", std::move(response)},
              {"clientExtensionResults", Json::object()}};
}

}  // namespace diz::accounts
