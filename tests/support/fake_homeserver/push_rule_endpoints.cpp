#include "push_rule_endpoints.h"

#include "json_fields.h"
#include "matrix_error.h"

namespace diz::testing::homeserver {
namespace {

const std::string kRules = "/_matrix/client/v3/pushrules";

std::string localpartOf(const ServerState& state, const Call& call) {
  const Account* account = state.accounts.find(call.caller().userId);
  return account != nullptr ? account->localpart : std::string();
}

void requireGlobal(const Call& call) {
  if (call.param(0) != "global") throw MatrixError::invalidParam("Unknown push rule scope " + call.param(0));
}

}  // namespace

void PushRuleEndpoints::add(Router& router, ServerState& state) {
  const auto all = [&state](Call& call) {
    return Reply::json(state.pushRules.ruleSet(call.caller().userId, localpartOf(state, call)));
  };
  router.add("GET", kRules + "/", Access::SignedIn, all);
  router.add("GET", kRules, Access::SignedIn, all);
  router.add("GET", kRules + "/{scope}/", Access::SignedIn, [&state](Call& call) {
    requireGlobal(call);
    return Reply::json(state.pushRules.ruleSet(call.caller().userId, localpartOf(state, call))["global"]);
  });
  router.add("GET", kRules + "/{scope}/{kind}/{ruleId}", Access::SignedIn, [&state](Call& call) {
    requireGlobal(call);
    return Reply::json(
        state.pushRules.rule(call.caller().userId, localpartOf(state, call), call.param(1), call.param(2)));
  });
  router.add("PUT", kRules + "/{scope}/{kind}/{ruleId}", Access::SignedIn, [&state](Call& call) {
    requireGlobal(call);
    state.pushRules.putRule(call.caller().userId, call.param(1), call.param(2), call.body(), call.query("before"),
                            call.query("after"), state.clock.advance());
    return Reply::json(Json::object());
  });
  router.add("DELETE", kRules + "/{scope}/{kind}/{ruleId}", Access::SignedIn, [&state](Call& call) {
    requireGlobal(call);
    state.pushRules.deleteRule(call.caller().userId, call.param(1), call.param(2), state.clock.advance());
    return Reply::json(Json::object());
  });
  router.add("GET", kRules + "/{scope}/{kind}/{ruleId}/enabled", Access::SignedIn, [&state](Call& call) {
    requireGlobal(call);
    const Json rule =
        state.pushRules.rule(call.caller().userId, localpartOf(state, call), call.param(1), call.param(2));
    return Reply::json(Json{{"enabled", rule["enabled"]}});
  });
  router.add("PUT", kRules + "/{scope}/{kind}/{ruleId}/enabled", Access::SignedIn, [&state](Call& call) {
    requireGlobal(call);
    const Json& body = call.body();
    if (!body.contains("enabled")) throw MatrixError::missingParam("Missing 'enabled'");
    const bool enabled = fields::optionalBool(body, "enabled", true);
    state.pushRules.setEnabled(call.caller().userId, localpartOf(state, call), call.param(1), call.param(2), enabled,
                               state.clock.advance());
    return Reply::json(Json::object());
  });
  router.add("GET", kRules + "/{scope}/{kind}/{ruleId}/actions", Access::SignedIn, [&state](Call& call) {
    requireGlobal(call);
    const Json rule =
        state.pushRules.rule(call.caller().userId, localpartOf(state, call), call.param(1), call.param(2));
    return Reply::json(Json{{"actions", rule["actions"]}});
  });
  router.add("PUT", kRules + "/{scope}/{kind}/{ruleId}/actions", Access::SignedIn, [&state](Call& call) {
    requireGlobal(call);
    const Json& body = call.body();
    if (!body.contains("actions")) throw MatrixError::missingParam("Missing 'actions'");
    state.pushRules.setActions(call.caller().userId, localpartOf(state, call), call.param(1), call.param(2),
                               body["actions"], state.clock.advance());
    return Reply::json(Json::object());
  });
}

}  // namespace diz::testing::homeserver
