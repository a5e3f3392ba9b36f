/*
 * Signs an account in with a passkey in two steps that share one entry in state.ceremonies. Begin
 * gathers the passkeys stored for the name, draws a challenge and hands out the entry's key in the
 * x-auth-session header. Finish takes the entry back by that header, checks the signed answer
 * against the kept challenge and returns a JWT. Finish reads the user name from the entry, not
 * from the request, so the token is for the name that begin was asked for.
 */
#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"
#include "jwt_hs256.h"
#include "webauthn_check.h"

#include <openssl/rand.h>

#include <algorithm>

namespace diz::testing::appserver {
namespace {

std::string randomBytes(int count) {
  std::string out(static_cast<std::size_t>(count), '\0');
  RAND_bytes(reinterpret_cast<unsigned char*>(out.data()), count);
  return out;
}

}  // namespace

void addPasskeyLoginEndpoints(AppRouter& router) {
  router.add("POST", "/_diz/login/begin", AppAccess::Anyone, [](AppCall& call, AppState& state) {
    const std::string userName = call.requiredString("username");
    const std::string userId = "@" + userName + ":" + state.serverName;
    Json allow = Json::array();
    for (const StoredPasskey& key : state.passkeys) {
      if (key.userId != userId) continue;
      allow.push_back(Json{{"type", "public-key"},
                           {"id", homeserver::base64UrlEncode(key.credentialId)},
                           {"transports", Json::array({"internal"})}});
    }
    // An unknown name and a known one without passkeys get the same answer, before any ceremony is
    // stored.
    if (allow.empty()) throw AppError(404, "M_NO_CREDENTIALS", "No passkey registered for this user");
    const std::string challenge = randomBytes(32);
    const std::string session = state.randomHex(16);
    // The raw challenge is kept for the check in finish; the client gets the same bytes as
    // base64url text.
    state.ceremonies[session] = Ceremony{"login", challenge, userName, {}};
    AppReply reply = AppReply::json(Json{{"publicKey", Json{{"challenge", homeserver::base64UrlEncode(challenge)},
                                                            {"rpId", state.rpId},
                                                            {"timeout", 60000},
                                                            {"userVerification", "preferred"},
                                                            {"allowCredentials", allow}}}});
    reply.headers["x-auth-session"] = session;
    return reply;
  });

  router.add("POST", "/_diz/login/finish", AppAccess::Anyone, [](AppCall& call, AppState& state) {
    // One answer per ceremony, whether it passes or not.
    const std::optional<Ceremony> taken = state.takeCeremony(call.header("X-Auth-Session").value_or(""), "login");
    if (!taken) throw AppError(400, "M_UNKNOWN_SESSION", "Unknown or expired sign-in session");
    const Ceremony& ceremony = *taken;
    const std::string userId = "@" + ceremony.userName + ":" + state.serverName;
    const std::string credentialId = assertionCredentialId(call.body());
    // Owner and credential id must both match, so a passkey stored for another account is not
    // found here.
    const auto key = std::find_if(state.passkeys.begin(), state.passkeys.end(), [&](const StoredPasskey& stored) {
      return stored.userId == userId && stored.credentialId == credentialId;
    });
    const AssertionResult result = checkAssertion(call.body(), ceremony.challenge, state.rpId, state.origin,
                                                  key == state.passkeys.end() ? std::string() : key->publicKey);
    // A counter that does not grow marks a cloned authenticator (both zero: it keeps none).
    if ((result.signCount != 0 || key->signCount != 0) && result.signCount <= key->signCount) {
      // With 5 stored, a count of 5 or 4 is refused and 6 passes.
      throw AppError(401, "M_FORBIDDEN", "Passkey check failed: signature counter did not grow");
    }
    // Written through the iterator into state.passkeys after the checks, so the next sign-in or
    // key reset compares against this count.
    key->signCount = result.signCount;
    return AppReply::json(Json{{"jwt", state.loginJwt(ceremony.userName)}});
  });
}

}  // namespace diz::testing::appserver
