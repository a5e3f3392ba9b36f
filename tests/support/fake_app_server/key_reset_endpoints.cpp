// The reset of an account's signing identity: the begin names what may confirm it (a passkey the
// account registered here, a fresh re-confirmation with a linked provider), a passed
// confirmation lets the account replace its signing keys on the home server without the
// password, as its administrator allows it.
#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"
#include "jwt_hs256.h"
#include "webauthn_check.h"

#include <openssl/rand.h>

#include <algorithm>

namespace diz::testing::appserver {
namespace {

std::string localpartOf(const std::string& userId) {
  const std::size_t colon = userId.find(':');
  return userId.substr(1, colon == std::string::npos ? std::string::npos : colon - 1);
}

// The account tools' links and those the external sign-ins made.
std::vector<std::string> providersOf(const AppState& state, const std::string& userId) {
  std::vector<std::string> providers =
      state.linkedProviders ? state.linkedProviders(userId) : std::vector<std::string>{};
  const auto linked = state.socialLinks.find(userId);
  if (linked != state.socialLinks.end()) {
    for (const std::string& provider : linked->second) {
      if (std::find(providers.begin(), providers.end(), provider) == providers.end()) providers.push_back(provider);
    }
  }
  return providers;
}

// The home server lets the account replace its signing keys; a refusal there is the app
// server's failure, not the user's.
AppReply allowReplacement(AppState& state, const std::string& userId) {
  const HomeserverAnswer answer = state.homeserver.allowSigningReplacement(userId, state.homeserverAdminToken);
  if (answer.status != 200) {
    throw AppError(502, "M_UNKNOWN", "The home server refused the reset (" + std::to_string(answer.status) + ")");
  }
  return AppReply::json(Json::object());
}

}  // namespace

void addKeyResetEndpoints(AppRouter& router) {
  router.add("POST", "/_diz/keys/reset/begin", AppAccess::SignedIn, [](AppCall& call, AppState& state) {
    const std::string& userId = call.userId();
    Json modes = Json::array();
    Json allow = Json::array();
    for (const StoredPasskey& key : state.passkeys) {
      if (key.userId != userId) continue;
      allow.push_back(Json{{"type", "public-key"},
                           {"id", homeserver::base64UrlEncode(key.credentialId)},
                           {"transports", Json::array({"internal"})}});
    }
    if (!allow.empty()) modes.push_back("passkey");
    const std::vector<std::string> providers = providersOf(state, userId);
    if (!providers.empty()) modes.push_back("social");
    Json body{{"modes", modes}, {"providers", providers}};
    AppReply reply = AppReply::json(Json::object());
    if (!allow.empty()) {
      std::string challenge(32, '\0');
      RAND_bytes(reinterpret_cast<unsigned char*>(challenge.data()), static_cast<int>(challenge.size()));
      const std::string session = state.randomHex(16);
      state.ceremonies[session] = Ceremony{"key_reset", challenge, localpartOf(userId), {}};
      body["passkey_options"] = Json{{"publicKey", Json{{"challenge", homeserver::base64UrlEncode(challenge)},
                                                        {"rpId", state.rpId},
                                                        {"timeout", 60000},
                                                        {"userVerification", "required"},
                                                        {"allowCredentials", allow}}}};
      reply.headers["x-auth-session"] = session;
    }
    reply.body = std::move(body);
    return reply;
  });

  router.add("POST", "/_diz/keys/reset/finish", AppAccess::SignedIn, [](AppCall& call, AppState& state) {
    const std::string& userId = call.userId();
    // One answer per ceremony, whether it passes or not; a session of another account is none.
    const std::optional<Ceremony> taken = state.takeCeremony(call.header("X-Auth-Session").value_or(""), "key_reset");
    if (!taken || taken->userName != localpartOf(userId)) {
      throw AppError(400, "M_UNKNOWN_SESSION", "Unknown or expired reset session");
    }
    const std::string credentialId = assertionCredentialId(call.body());
    const auto key = std::find_if(state.passkeys.begin(), state.passkeys.end(), [&](const StoredPasskey& stored) {
      return stored.userId == userId && stored.credentialId == credentialId;
    });
    const AssertionResult result = checkAssertion(call.body(), taken->challenge, state.rpId, state.origin,
                                                  key == state.passkeys.end() ? std::string() : key->publicKey);
    if ((result.signCount != 0 || key->signCount != 0) && result.signCount <= key->signCount) {
      throw AppError(401, "M_FORBIDDEN", "Passkey check failed: signature counter did not grow");
    }
    key->signCount = result.signCount;
    return allowReplacement(state, userId);
  });

  router.add("POST", "/_diz/keys/reset/social", AppAccess::SignedIn, [](AppCall& call, AppState& state) {
    const auto proof = call.body().find("reauth_token");
    const std::string given = proof != call.body().end() && proof->is_string() ? proof->get<std::string>() : "";
    if (given.empty()) throw AppError(400, "M_MISSING_PARAM", "reauth_token missing");
    if (!state.takeReauthProof(call.userId(), given)) {
      throw AppError(403, "M_FORBIDDEN", "The confirmation is invalid or expired");
    }
    return allowReplacement(state, call.userId());
  });
}

}  // namespace diz::testing::appserver
