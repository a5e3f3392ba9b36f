/*
 * Creates accounts behind a proof of work and a passkey ceremony, and lets a recovery verifier
 * open a new password later. A registration runs challenge, begin, finish: begin spends the nonce
 * of the first step, checks name, password and invite, and keeps name and password in a ceremony.
 * Finish takes the ceremony by the x-auth-session header, creates the home server account and then
 * stores passkey and verifier in the shared state. The recovery routes use the same verifier map,
 * keyed by the full user id.
 */
#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"
#include "jwt_hs256.h"
#include "webauthn_check.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <algorithm>
#include <cctype>

namespace diz::testing::appserver {
namespace {

// Two digits per byte, high half first, so byte 10 gives "0a". The cast to unsigned char keeps
// bytes from 128 up from becoming negative indexes where char is signed.
std::string hexOf(const std::string& bytes) {
  static const char* const kHex = "0123456789abcdef";
  std::string out;
  for (const char c : bytes) {
    out += kHex[static_cast<unsigned char>(c) >> 4U];
    out += kHex[static_cast<unsigned char>(c) & 15U];
  }
  return out;
}

// The difficulty is the number of leading zeros in the hex digest of nonce followed by solution.
// At 3, a digest starting "000a" passes and one starting "00a0" fails; each further digit makes
// the search 16 times longer, and at 0 every solution passes.
bool solves(const std::string& nonce, const std::string& solution, int difficulty) {
  const std::string digest = hexOf(sha256Bytes(nonce + solution));
  return digest.compare(0, static_cast<std::size_t>(difficulty),
                        std::string(static_cast<std::size_t>(difficulty), '0')) == 0;
}

// Each of the three kinds must occur at least once: "Abcdefg1" passes, "abcdefg1" fails for want
// of a capital. The lambda takes unsigned char because the ctype functions are undefined for
// negative values other than EOF.
bool meetsPasswordPolicy(const std::string& password) {
  const auto has = [&](int (*test)(int)) {
    return std::any_of(password.begin(), password.end(), [&](unsigned char c) { return test(c) != 0; });
  };
  return password.size() >= 8 && has(::isupper) && has(::islower) && has(::isdigit);
}

bool validLocalpart(const std::string& name) {
  return name.size() >= 3 && std::all_of(name.begin(), name.end(), [](unsigned char c) {
           return std::islower(c) != 0 || std::isdigit(c) != 0 || c == '.' || c == '_' || c == '-' || c == '=';
         });
}

}  // namespace

void addRegisterEndpoints(AppRouter& router) {
  router.add("POST", "/_diz/register/challenge", AppAccess::Anyone, [](AppCall&, AppState& state) {
    const std::string nonce = state.randomHex(16);
    // The difficulty is kept with the nonce, so changing state.challengeDifficulty later does not
    // alter a challenge already handed out.
    state.challenges[nonce] = state.challengeDifficulty;
    return AppReply::json(
        Json{{"nonce", nonce}, {"difficulty", state.challengeDifficulty}, {"require_invite", state.requireInvite}});
  });

  router.add("POST", "/_diz/register/begin", AppAccess::Anyone, [](AppCall& call, AppState& state) {
    const std::string nonce = call.requiredString("nonce");
    const auto challenge = state.challenges.find(nonce);
    if (challenge == state.challenges.end()) throw AppError(400, "M_CAPTCHA_WRONG", "Unknown or used challenge");
    // Read before the erase, which invalidates the iterator.
    const int difficulty = challenge->second;
    // A challenge is good for one attempt.
    state.challenges.erase(challenge);
    if (!solves(nonce, call.requiredString("solution"), difficulty)) {
      throw AppError(400, "M_CAPTCHA_WRONG", "Proof of work does not solve the challenge");
    }
    // Any text in hp ends the attempt; the nonce is already spent by then, so the client needs a
    // new challenge.
    if (!call.requiredString("hp").empty()) throw AppError(400, "M_CAPTCHA_WRONG", "Rejected");
    const std::string userName = call.requiredString("username");
    const std::string password = call.requiredString("password");
    if (!validLocalpart(userName)) throw AppError(400, "M_INVALID_USERNAME", "Invalid user name");
    if (!meetsPasswordPolicy(password)) throw AppError(400, "M_PASSWORD_POLICY", "Password too weak");
    if (state.requireInvite) {
      const std::string code = call.requiredString("invite_code");
      const auto invite = std::find(state.inviteCodes.begin(), state.inviteCodes.end(), code);
      if (invite == state.inviteCodes.end()) throw AppError(400, "M_INVITE_INVALID", "Invite invalid or expired");
    }
    std::string challengeBytes(32, '\0');
    RAND_bytes(reinterpret_cast<unsigned char*>(challengeBytes.data()), 32);
    const std::string session = state.randomHex(16);
    // The password waits in the ceremony because the home server account is created only in
    // finish, once the passkey has passed.
    state.ceremonies[session] = Ceremony{"register", challengeBytes, userName, password};
    const std::string userId = "@" + userName + ":" + state.serverName;
    // Creation options in the WebAuthn form: alg -7 is ES256, the one algorithm offered, and a
    // required residentKey asks for a passkey the authenticator can find without being given its
    // id. Binary values travel as base64url text.
    AppReply reply = AppReply::json(
        Json{{"publicKey",
              Json{{"rp", Json{{"id", state.rpId}, {"name", "Vynora"}}},
                   {"user",
                    Json{{"id", homeserver::base64UrlEncode(userId)}, {"name", userName}, {"displayName", userName}}},
                   {"challenge", homeserver::base64UrlEncode(challengeBytes)},
                   {"pubKeyCredParams", Json::array({Json{{"type", "public-key"}, {"alg", -7}}})},
                   {"timeout", 60000},
                   {"attestation", "none"},
                   {"authenticatorSelection", Json{{"residentKey", "required"}, {"userVerification", "preferred"}}}}}});
    reply.headers["x-auth-session"] = session;
    return reply;
  });

  // Verifier and passkey are checked before registerAccount, so that a request failing either
  // leaves no account behind on the home server.
  router.add("POST", "/_diz/register/finish", AppAccess::Anyone, [](AppCall& call, AppState& state) {
    const std::optional<Ceremony> taken = state.takeCeremony(call.header("X-Auth-Session").value_or(""), "register");
    if (!taken) throw AppError(400, "M_UNKNOWN_SESSION", "Unknown or expired registration session");
    const Ceremony& ceremony = *taken;
    const std::string verifier = call.header("X-Recovery-Verifier").value_or("");
    if (!AppState::isRecoveryVerifier(verifier))
      throw AppError(400, "M_INVALID_PARAM", "X-Recovery-Verifier must be 64 hex digits");
    const NewCredential credential = checkAttestation(call.body(), ceremony.challenge, state.rpId, state.origin);
    const HomeserverAnswer created = state.homeserver.registerAccount(ceremony.userName, ceremony.password);
    if (created.status != 200) {
      // With exceptions turned off, a body that is not JSON gives a discarded value, for which
      // is_object() is false. An empty body, as when the home server does not answer, thus ends as
      // M_UNKNOWN instead of a parse error.
      const Json error = Json::parse(created.body, nullptr, false);
      const bool taken = error.is_object() && error.value("errcode", "") == "M_USER_IN_USE";
      throw AppError(
          400, taken ? "M_USER_IN_USE" : "M_UNKNOWN",
          taken ? "User name taken" : "Home server refused the account (" + std::to_string(created.status) + ")");
    }
    const std::string userId = "@" + ceremony.userName + ":" + state.serverName;
    // Stored under the same "@name:server" form that the sign-in builds, since the lookup there
    // compares full user ids.
    state.passkeys.push_back(
        StoredPasskey{userId, credential.credentialId, credential.publicKey, credential.signCount});
    state.recoveryVerifiers[userId] = verifier;
    return AppReply::json(Json{{"jwt", state.loginJwt(ceremony.userName)}});
  });

  // A signed-in account replaces the verifier of its recovery code; the next password reset
  // checks the new one.
  router.add("POST", "/_diz/recovery/reset", AppAccess::SignedIn, [](AppCall& call, AppState& state) {
    const std::string verifier = call.requiredString("recovery_verifier");
    if (!AppState::isRecoveryVerifier(verifier))
      throw AppError(400, "M_INVALID_PARAM", "recovery_verifier must be 64 hex digits");
    // The assignment also adds an entry for an account that had no verifier yet.
    state.recoveryVerifiers[call.userId()] = verifier;
    return AppReply::json(Json::object());
  });

  // A forgotten password: the verifier of the account's recovery code (the one kept last) opens
  // a new password, set at the home server by its administrator; the account's sessions end.
  router.add("POST", "/_diz/recover", AppAccess::Anyone, [](AppCall& call, AppState& state) {
    const std::string name = call.requiredString("username");
    const std::string verifier = call.requiredString("recovery_verifier");
    const std::string password = call.requiredString("new_password");
    // Both forms of a name lead to the map's key: "anna" gets the "@" and the server name, while a
    // name starting with "@" is taken as it stands.
    const std::string userId = name.rfind('@', 0) == 0 ? name : "@" + name + ":" + state.serverName;
    const auto kept = state.recoveryVerifiers.find(userId);
    // An account without a verifier and a wrong verifier get the same reply. The comparison is of
    // exact text, so the case of the hex digits counts.
    if (kept == state.recoveryVerifiers.end() || kept->second != verifier)
      throw AppError(403, "M_FORBIDDEN", "Der Wiederherstellungs-Code passt nicht.");
    if (password.size() < 8) throw AppError(400, "M_WEAK_PASSWORD", "Das Passwort ist zu kurz.");
    const HomeserverAnswer reset = state.homeserver.resetPassword(userId, password);
    // Status 0, no answer from the home server, ends here as well.
    if (reset.status != 200) throw AppError(502, "M_UNKNOWN", "Der Home-Server nahm das Passwort nicht an.");
    return AppReply::json(Json::object());
  });
}

}  // namespace diz::testing::appserver
