/*
 * Plays the external sign-in of two providers and the sign-up that may follow it. Begin stores a
 * flow under a random state; poll answers for it from state.socialPolls, one queue shared by the
 * flows and used up from the front. The flow's mode decides what an answer leads to: an empty one
 * signs in or opens a sign-up session, "link" ties the provider account to the caller, and
 * "reauth" yields a proof that the key reset accepts. The register route turns a sign-up session
 * into an account.
 */
#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"

namespace diz::testing::appserver {
namespace {

// The handlers capture provider by value because they outlive this call and its reference
// parameters.
void addProvider(AppRouter& router, const std::string& provider, const std::string& prefix) {
  // Anyone may begin a sign-in; a link or a re-confirmation names its caller by the token, which
  // the home server must know.
  router.add("POST", prefix + "/begin", AppAccess::Anyone, [provider](AppCall& call, AppState& state) {
    // Empty mode and user id stand for a plain sign-in; they are filled only when an Authorization
    // header is sent.
    AppState::SocialFlow flow{provider, "", ""};
    const std::string authorization = call.header("Authorization").value_or("");
    const std::string bearer = "Bearer ";
    if (!authorization.empty()) {
      // A header without the "Bearer " prefix is refused like an unknown token, without asking the
      // home server.
      const std::optional<std::string> userId = authorization.rfind(bearer, 0) == 0
                                                    ? state.homeserver.whoami(authorization.substr(bearer.size()))
                                                    : std::nullopt;
      if (!userId) throw AppError(401, "M_UNKNOWN_TOKEN", "Unknown access token");
      const auto mode = call.body().find("mode");
      // A mode that is absent or not a text counts as empty, which together with a token means
      // "link".
      const std::string asked = mode != call.body().end() && mode->is_string() ? mode->get<std::string>() : "";
      if (!asked.empty() && asked != "reauth") throw AppError(400, "M_INVALID_PARAM", "Unknown mode");
      flow.mode = asked.empty() ? "link" : asked;
      flow.userId = *userId;
    }
    const std::string id = state.randomHex(12);
    state.socialFlows[id] = flow;
    return AppReply::json(Json{{"auth_url", "https://accounts.example/" + provider + "?state=" + id}, {"state", id}});
  });
  router.add("POST", prefix + "/poll", AppAccess::Anyone, [provider](AppCall& call, AppState& state) {
    const auto found = state.socialFlows.find(call.requiredString("state"));
    // A state begun with the other provider counts as unknown.
    if (found == state.socialFlows.end() || found->second.provider != provider) {
      throw AppError(404, "M_NOT_FOUND", "Unknown sign-in state");
    }
    // A copy, because flow is still read after the erase below has invalidated found.
    const AppState::SocialFlow flow = found->second;
    // With nothing queued the flow stays in place, so the client can poll again.
    if (state.socialPolls.empty()) return AppReply::json(Json{{"status", "pending"}});
    Json answer = state.socialPolls.front();
    state.socialPolls.pop_front();
    const std::string external = answer.value("external", "");
    // A link or re-confirmation whose answer names no external account skips this block: it gets
    // the plain status below and its flow stays open.
    if (!flow.mode.empty() && !external.empty()) {
      // The provider account the person signed in with decides; the flow is over.
      state.socialFlows.erase(found);
      const auto owner = state.socialIdentities.find(provider + ":" + external);
      // The provider account may have no owner, this caller or someone else. A re-confirmation
      // needs the caller; a link fails only for someone else, so linking one's own provider
      // account again still answers "linked".
      const bool own = owner != state.socialIdentities.end() && owner->second == flow.userId;
      if (flow.mode == "reauth") {
        if (!own) return AppReply::json(Json{{"status", "mismatch"}});
        return AppReply::json(Json{{"status", "reauth_ok"}, {"reauth_token", state.issueReauthProof(flow.userId)}});
      }
      if (owner != state.socialIdentities.end() && !own) return AppReply::json(Json{{"status", "conflict"}});
      state.linkSocial(provider, external, flow.userId);
      return AppReply::json(Json{{"status", "linked"}});
    }
    AppReply reply = AppReply::json(Json{{"status", answer.value("status", "")}});
    if (answer.contains("reauth_token")) reply.body["reauth_token"] = answer["reauth_token"];
    if (flow.mode.empty() && answer.value("status", "") == "ok" && answer.contains("user")) {
      reply.body["jwt"] = state.loginJwt(answer["user"].get<std::string>());
    } else if (flow.mode.empty() && answer.value("status", "") == "new_user") {
      const std::string session = state.randomHex(16);
      // external may be empty here; the register route then puts a random id in its place.
      state.signUpSessions[session] = AppState::SignUpSession{provider, external};
      reply.headers["x-auth-session"] = session;
    }
    return reply;
  });
}

}  // namespace

void addSocialEndpoints(AppRouter& router) {
  router.add("POST", "/_diz/social/config", AppAccess::Anyone, [](AppCall&, AppState& state) {
    return AppReply::json(Json{{"apple", false}, {"apple_web", state.offersAppleWeb}, {"google", state.offersGoogle}});
  });
  addProvider(router, "google", "/_diz/social/google");
  addProvider(router, "apple", "/_diz/social/apple/web");
  // A new user of an external sign-in picks a name; the account has no password.
  router.add("POST", "/_diz/social/register", AppAccess::Anyone, [](AppCall& call, AppState& state) {
    const auto session = state.signUpSessions.find(call.header("X-Auth-Session").value_or(""));
    if (session == state.signUpSessions.end()) throw AppError(400, "M_UNKNOWN_SESSION", "Unknown sign-up session");
    const std::string verifier = call.header("X-Recovery-Verifier").value_or("");
    if (!AppState::isRecoveryVerifier(verifier))
      throw AppError(400, "M_INVALID_PARAM", "X-Recovery-Verifier must be 64 hex digits");
    const std::string name = call.requiredString("username");
    if (name.size() < 3) throw AppError(400, "M_INVALID_USERNAME", "At least 3 characters");
    // The home server's registration takes a password, so a random one is passed that is neither
    // kept nor returned.
    const HomeserverAnswer created = state.homeserver.registerAccount(name, state.randomHex(16));
    if (created.status != 200) {
      const Json error = Json::parse(created.body, nullptr, false);
      const std::string errcode = error.is_object() ? error.value("errcode", "M_UNKNOWN") : "M_UNKNOWN";
      // The sign-up session is still there after a refusal, so another name can be tried with the
      // same header.
      throw AppError(400, errcode, "The home server refused the name");
    }
    // Copied before the erase, since the provider and external id are needed for the link below.
    const AppState::SignUpSession signUp = session->second;
    state.signUpSessions.erase(session);
    const std::string userId = "@" + name + ":" + state.serverName;
    state.recoveryVerifiers[userId] = verifier;
    // The account signs in with the provider account it was made with: that is its link.
    state.linkSocial(signUp.provider, signUp.external.empty() ? state.randomHex(8) : signUp.external, userId);
    return AppReply::json(Json{{"jwt", state.loginJwt(name)}});
  });
}

}  // namespace diz::testing::appserver
