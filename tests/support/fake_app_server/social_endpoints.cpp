#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"

namespace diz::testing::appserver {
namespace {

void addProvider(AppRouter& router, const std::string& provider, const std::string& prefix) {
  router.add("POST", prefix + "/begin", AppAccess::Anyone, [provider](AppCall&, AppState& state) {
    const std::string flow = state.randomHex(12);
    state.socialFlows[flow] = provider;
    return AppReply::json(
        Json{{"auth_url", "https://accounts.example/" + provider + "?state=" + flow}, {"state", flow}});
  });
  router.add("POST", prefix + "/poll", AppAccess::Anyone, [provider](AppCall& call, AppState& state) {
    const auto flow = state.socialFlows.find(call.requiredString("state"));
    if (flow == state.socialFlows.end() || flow->second != provider) {
      throw AppError(404, "M_NOT_FOUND", "Unknown sign-in state");
    }
    if (state.socialPolls.empty()) return AppReply::json(Json{{"status", "pending"}});
    Json answer = state.socialPolls.front();
    state.socialPolls.pop_front();
    AppReply reply = AppReply::json(Json{{"status", answer.value("status", "")}});
    if (answer.value("status", "") == "ok" && answer.contains("user")) {
      reply.body["jwt"] = state.loginJwt(answer["user"].get<std::string>());
    } else if (answer.value("status", "") == "new_user") {
      const std::string session = state.randomHex(16);
      state.signUpSessions[session] = provider;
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
    const HomeserverAnswer created = state.homeserver.registerAccount(name, state.randomHex(16));
    if (created.status != 200) {
      const Json error = Json::parse(created.body, nullptr, false);
      const std::string errcode = error.is_object() ? error.value("errcode", "M_UNKNOWN") : "M_UNKNOWN";
      throw AppError(400, errcode, "The home server refused the name");
    }
    state.signUpSessions.erase(session);
    state.recoveryVerifiers["@" + name + ":" + state.serverName] = verifier;
    return AppReply::json(Json{{"jwt", state.loginJwt(name)}});
  });
}

}  // namespace diz::testing::appserver
