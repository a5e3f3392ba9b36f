/*
 * Serves the sign-in side of the client API: handlers read the body through the fields helpers,
 * change state.accounts and answer JSON, or throw MatrixError. The ways to sign in all end in
 * AccountStore::login and loginReply. Actions that need the password again go through
 * passwordAuth, which either hands back a 401 to return as it is or a session that the handler
 * closes once it goes ahead. Where a device is signed out, KeyEndpoints::deviceRemoved is told as
 * well, so accounts and device keys have to be changed together.
 */
#include "auth_endpoints.h"

#include "json_fields.h"
#include "jwt_hs256.h"
#include "key_endpoints.h"
#include "matrix_error.h"

#include <algorithm>
#include <cctype>
#include <chrono>

namespace diz::testing::homeserver {
namespace {

// Offers a single flow with a single stage, so completing that stage completes the whole auth.
Json uiaAnswer(const std::string& stage, const std::string& session) {
  return Json{{"flows", Json::array({Json{{"stages", Json::array({stage})}}})},
              {"params", Json::object()},
              {"session", session}};
}

Reply loginReply(const ServerState& state, const LoginResult& login) {
  return Reply::json(Json{{"user_id", login.userId},
                          {"access_token", login.accessToken},
                          {"device_id", login.deviceId},
                          {"home_server", state.serverName}});
}

// "alice" or "@alice:server" → the full user id on this server; 403 for another server.
std::string userIdOf(const ServerState& state, std::string user) {
  if (!user.empty() && user.front() == '@') {
    // The first colon ends the localpart, so a server name with a port stays whole. For
    // "@Alice:host:80" the colon is at 6, "host:80" is compared with the server's name and
    // substr(1, 5) gives "Alice", lower-cased below.
    const std::size_t colon = user.find(':');
    if (colon == std::string::npos || user.substr(colon + 1) != state.serverName) {
      throw MatrixError::forbidden("Invalid username or password");
    }
    user = user.substr(1, colon - 1);
  }
  std::transform(user.begin(), user.end(), user.begin(), [](unsigned char c) { return std::tolower(c); });
  return state.accounts.userIdFor(user);
}

// The user named by an auth or login body: identifier {type m.id.user, user} or the old "user".
std::string identifiedUser(const ServerState& state, const Json& body) {
  const Json& identifier = fields::optionalObject(body, "identifier");
  // An empty identifier object counts as none and falls through to the old "user" field. Whether
  // the account exists is not checked here.
  if (!identifier.empty()) {
    if (fields::requiredString(identifier, "type") != "m.id.user") {
      throw MatrixError(400, "M_UNKNOWN", "Only m.id.user identifiers are supported");
    }
    return userIdOf(state, fields::requiredString(identifier, "user"));
  }
  return userIdOf(state, fields::requiredString(body, "user"));
}

// Usually runs twice for one registration: without "auth" it answers 401 with a session, and with
// m.login.dummy it creates the account. The name is checked before the auth, so a bad or taken one
// gets its 400 at once and no session is opened for it.
Reply registerAccount(Call& call, ServerState& state) {
  const Json& body = call.body();
  if (call.query("kind").value_or("user") != "user") {
    throw MatrixError(403, "M_GUEST_ACCESS_FORBIDDEN", "Guest access is disabled");
  }
  std::string localpart = fields::optionalString(body, "username").value_or("");
  if (localpart.empty()) {
    localpart = state.ids.mediaId();
    // validLocalpart takes no capitals, so a generated name is lower-cased before the check.
    std::transform(localpart.begin(), localpart.end(), localpart.begin(),
                   [](unsigned char c) { return std::tolower(c); });
  }
  if (!AccountStore::validLocalpart(localpart)) {
    throw MatrixError(400, "M_INVALID_USERNAME", "User ID can only contain characters a-z, 0-9, or '=_-./+'");
  }
  if (state.accounts.find(state.accounts.userIdFor(localpart)) != nullptr) {
    throw MatrixError(400, "M_USER_IN_USE", "User ID already taken.");
  }
  const auto password = fields::optionalString(body, "password");
  const Json& auth = fields::optionalObject(body, "auth");
  const auto session = fields::optionalString(auth, "session");
  // A session that is unknown or was opened for another purpose ends the request here, while
  // passwordAuth would open a new one instead.
  if (session && !state.accounts.sessionMatches(*session, "register")) {
    throw MatrixError(400, "M_UNKNOWN", "Unknown session");
  }
  const auto type = fields::optionalString(auth, "type");
  // Called only on the two 401 paths, so a registration that succeeds at once leaves no open
  // session behind.
  const auto openSession = [&] { return session ? *session : state.accounts.openSession("register"); };
  if (!type) return Reply::json(uiaAnswer("m.login.dummy", openSession()), 401);
  if (*type != "m.login.dummy") {
    Json answer = uiaAnswer("m.login.dummy", openSession());
    answer["errcode"] = "M_FORBIDDEN";
    answer["error"] = "Unsupported auth type " + *type;
    return Reply::json(answer, 401);
  }
  if (session) state.accounts.closeSession(*session);
  const Account& account = state.accounts.create(localpart, password.value_or(""));
  // With inhibit_login the account exists but has no device or access token yet.
  if (fields::optionalBool(body, "inhibit_login", false)) {
    return Reply::json(Json{{"user_id", account.userId}, {"home_server", state.serverName}});
  }
  return loginReply(state, state.accounts.login(account.userId, fields::optionalString(body, "device_id")));
}

// As a home server with a JWT login configured: the subject names the localpart, an unknown
// user is registered on the spot.
Reply jwtLogin(Call& call, ServerState& state) {
  const std::string token = fields::optionalString(call.body(), "token").value_or("");
  if (token.empty()) throw MatrixError::forbidden("Token field for JWT is missing");
  std::string why;
  const auto claims = verifyHs256Jwt(token, state.jwtSecret, why);
  if (!claims) throw MatrixError::forbidden("JWT validation failed: " + why);
  // A missing "sub" becomes null and fails the string test below. Capitals are not lowered as in
  // userIdOf: "bob" is accepted, "Bob" is refused.
  const Json sub = claims->value("sub", Json());
  if (!sub.is_string() || !AccountStore::validLocalpart(sub.get<std::string>())) {
    throw MatrixError::forbidden("Invalid JWT");
  }
  const std::string userId = state.accounts.userIdFor(sub.get<std::string>());
  // The empty password means that password login stays closed to this account until setPassword is
  // called.
  if (state.accounts.find(userId) == nullptr) state.accounts.create(sub.get<std::string>(), "");
  return loginReply(state, state.accounts.login(userId, fields::optionalString(call.body(), "device_id")));
}

// Two minutes; the same constant sets the deadline and is reported to the client as expires_in_ms.
constexpr std::chrono::milliseconds kLoginTokenLife{120000};

Reply tokenLogin(Call& call, ServerState& state) {
  const std::string token = fields::requiredString(call.body(), "token");
  // The token is used up here, before device_id is read, so a request that fails after this point
  // needs a new token.
  const auto userId = state.accounts.redeemLoginToken(token, std::chrono::steady_clock::now());
  if (!userId) throw MatrixError::forbidden("Invalid login token");
  return loginReply(state, state.accounts.login(*userId, fields::optionalString(call.body(), "device_id")));
}

// As a server with login tokens for existing sessions switched on: the password's interactive
// auth first unless that is switched off; the rate limit is the test's (limitRate).
Reply getLoginToken(Call& call, ServerState& state) {
  // Checked before anything else, so a server with the feature off answers as if the path did not
  // exist. GET /login reports the same flag as get_login_token.
  if (!state.loginTokensOffered) throw MatrixError(404, "M_UNRECOGNIZED", "Unrecognized request");
  const std::string userId = call.caller().userId;
  if (state.loginTokensNeedAuth) {
    // The purpose names both the action and the user, so a session opened for one user or one
    // action cannot complete another.
    AuthEndpoints::PasswordAuth auth = AuthEndpoints::passwordAuth(call, state, "get_token:" + userId);
    if (auth.refusal) return std::move(*auth.refusal);
    state.accounts.closeSession(auth.session);
  }
  const std::string token = state.accounts.issueLoginToken(userId, std::chrono::steady_clock::now() + kLoginTokenLife);
  return Reply::json(Json{{"login_token", token}, {"expires_in_ms", kLoginTokenLife.count()}});
}

Reply login(Call& call, ServerState& state) {
  const Json& body = call.body();
  const std::string type = fields::requiredString(body, "type");
  // Without a secret this type falls through to the unknown login type answer, in line with GET
  // /login, which then leaves the flow out.
  if (type == "org.matrix.login.jwt" && !state.jwtSecret.empty()) return jwtLogin(call, state);
  if (type == "m.login.token") return tokenLogin(call, state);
  if (type != "m.login.password") throw MatrixError(400, "M_UNKNOWN", "Unknown login type " + type);
  const std::string userId = identifiedUser(state, body);
  const std::string password = fields::requiredString(body, "password");
  // An unknown user, an account without a password and a wrong password all get the same answer,
  // which is also userIdOf's answer for another server.
  if (!state.accounts.checkPassword(userId, password)) throw MatrixError::forbidden("Invalid username or password");
  return loginReply(state, state.accounts.login(userId, fields::optionalString(body, "device_id")));
}

Reply changePassword(Call& call, ServerState& state) {
  const Json& body = call.body();
  const std::string userId = call.caller().userId;
  AuthEndpoints::PasswordAuth auth = AuthEndpoints::passwordAuth(call, state, "password:" + userId);
  if (auth.refusal) return std::move(*auth.refusal);
  // Read before the session is closed, so a body without new_password fails with the session still
  // open and the client can send it again.
  const std::string newPassword = fields::requiredString(body, "new_password");
  state.accounts.closeSession(auth.session);
  state.accounts.setPassword(userId, newPassword);
  if (fields::optionalBool(body, "logout_devices", true)) {
    // The list has to be read before logoutOtherDevices, which leaves only the caller's device.
    // That device keeps its token and its keys.
    for (const std::string& device : state.accounts.devicesOf(userId)) {
      if (device != call.caller().deviceId) KeyEndpoints::deviceRemoved(state, userId, device);
    }
    state.accounts.logoutOtherDevices(userId, call.caller().deviceId);
  }
  return Reply::json(Json::object());
}

// As Synapse: the password's interactive auth always, also for an empty list; unknown devices
// are skipped.
Reply deleteDevices(Call& call, ServerState& state) {
  const std::string userId = call.caller().userId;
  // Both arms yield a temporary, either a copy of the list or null, and the reference keeps it
  // alive. Null then fails the array test, so a missing "devices" is answered with M_BAD_JSON
  // before any auth is asked for.
  const Json& devices = call.body().contains("devices") ? call.body()["devices"] : Json();
  if (!devices.is_array() ||
      !std::all_of(devices.begin(), devices.end(), [](const Json& d) { return d.is_string(); })) {
    throw MatrixError(400, "M_BAD_JSON", "devices must be a list of device ids");
  }
  AuthEndpoints::PasswordAuth auth = AuthEndpoints::passwordAuth(call, state, "delete_devices:" + userId);
  if (auth.refusal) return std::move(*auth.refusal);
  state.accounts.closeSession(auth.session);
  const std::vector<std::string> known = state.accounts.devicesOf(userId);
  for (const Json& device : devices) {
    const std::string id = device.get<std::string>();
    // Keeps deviceRemoved from being told of devices the user does not have. The caller's own
    // device is not excluded and may be deleted like the others.
    if (std::find(known.begin(), known.end(), id) == known.end()) continue;
    state.accounts.removeDevice(userId, id);
    KeyEndpoints::deviceRemoved(state, userId, id);
  }
  return Reply::json(Json::object());
}

}  // namespace

// Each refusal carries the session to use next, so a client can go from the first 401 to a wrong
// password and on to the right one within one session. On success the session is still open, and
// closing it is the handler's part. Must run with a signed-in caller.
AuthEndpoints::PasswordAuth AuthEndpoints::passwordAuth(Call& call, ServerState& state, const std::string& purpose) {
  const std::string userId = call.caller().userId;
  const Json& auth = fields::optionalObject(call.body(), "auth");
  const auto session = fields::optionalString(auth, "session");
  // A missing, unknown or foreign session is replaced by a new one rather than refused.
  const std::string current =
      session && state.accounts.sessionMatches(*session, purpose) ? *session : state.accounts.openSession(purpose);
  const auto refuse = [&](const std::string& errcode, const std::string& error) {
    Json answer = uiaAnswer("m.login.password", current);
    if (!errcode.empty()) {
      answer["errcode"] = errcode;
      answer["error"] = error;
    }
    return PasswordAuth{Reply::json(answer, 401), current};
  };
  const auto type = fields::optionalString(auth, "type");
  // The first request gets the flow without an errcode, since asking for the auth is not yet an
  // error.
  if (!type) return refuse("", "");
  if (*type != "m.login.password") return refuse("M_FORBIDDEN", "Unsupported auth type " + *type);
  // Naming a user is optional. A name that is given must resolve to the caller, because the
  // password below is checked against the caller's account and not the named one.
  const bool names = auth.contains("identifier") || auth.contains("user");
  if (names && identifiedUser(state, auth) != userId) return refuse("M_FORBIDDEN", "Invalid username or password");
  if (!state.accounts.checkPassword(userId, fields::requiredString(auth, "password"))) {
    return refuse("M_FORBIDDEN", "Invalid password");
  }
  return PasswordAuth{std::nullopt, current};
}

// The handlers hold state by reference, so it must outlive the router. They read its settings at
// request time, so a changed jwtSecret or loginTokensOffered takes effect with the next request.
void AuthEndpoints::add(Router& router, ServerState& state) {
  router.add("GET", "/_matrix/client/versions", Access::Anyone, [](Call&) {
    return Reply::json(Json{{"versions", Json::array({"r0.6.1", "v1.1", "v1.2", "v1.3", "v1.4", "v1.5", "v1.6", "v1.7",
                                                      "v1.8", "v1.9", "v1.10", "v1.11"})},
                            {"unstable_features", Json::object()}});
  });
  router.add("GET", kApi + "/login", Access::Anyone, [&state](Call&) {
    Json flows = Json::array({Json{{"type", "m.login.password"}}});
    if (!state.jwtSecret.empty()) flows.push_back(Json{{"type", "org.matrix.login.jwt"}});
    flows.push_back(Json{{"type", "m.login.token"}, {"get_login_token", state.loginTokensOffered}});
    return Reply::json(Json{{"flows", flows}});
  });
  router.add("POST", kApi + "/login", Access::Anyone, [&state](Call& call) { return login(call, state); });
  router.add("POST", kApi + "/register", Access::Anyone, [&state](Call& call) { return registerAccount(call, state); });
  router.add("GET", kApi + "/register/available", Access::Anyone, [&state](Call& call) {
    // A missing username becomes an empty one, which validLocalpart refuses with 400.
    const std::string localpart = call.query("username").value_or("");
    if (!AccountStore::validLocalpart(localpart)) {
      throw MatrixError(400, "M_INVALID_USERNAME", "User ID can only contain characters a-z, 0-9, or '=_-./+'");
    }
    if (state.accounts.find(state.accounts.userIdFor(localpart)) != nullptr) {
      throw MatrixError(400, "M_USER_IN_USE", "User ID already taken.");
    }
    return Reply::json(Json{{"available", true}});
  });
  router.add("POST", "/_matrix/client/v1/login/get_token", Access::SignedIn,
             [&state](Call& call) { return getLoginToken(call, state); });
  router.add("POST", kApi + "/delete_devices", Access::SignedIn,
             [&state](Call& call) { return deleteDevices(call, state); });
  router.add("GET", kApi + "/account/whoami", Access::SignedIn, [](Call& call) {
    return Reply::json(
        Json{{"user_id", call.caller().userId}, {"device_id", call.caller().deviceId}, {"is_guest", false}});
  });
  router.add("POST", kApi + "/logout", Access::SignedIn, [&state](Call& call) {
    state.accounts.logout(call.accessToken());
    // The caller is kept in the call itself, so its ids can still be read after the token's entry
    // is gone from the store.
    KeyEndpoints::deviceRemoved(state, call.caller().userId, call.caller().deviceId);
    return Reply::json(Json::object());
  });
  router.add("POST", kApi + "/logout/all", Access::SignedIn, [&state](Call& call) {
    const std::string userId = call.caller().userId;
    // Taken before logoutAll empties the list; afterwards there would be no ids left to report to
    // deviceRemoved.
    const std::vector<std::string> devices = state.accounts.devicesOf(userId);
    state.accounts.logoutAll(userId);
    for (const std::string& device : devices) KeyEndpoints::deviceRemoved(state, userId, device);
    return Reply::json(Json::object());
  });
  router.add("POST", kApi + "/account/password", Access::SignedIn,
             [&state](Call& call) { return changePassword(call, state); });
  // The administrator sets a user's password (the app server's password reset); the user's
  // sessions end unless "logout_devices" is false.
  router.add("POST", "/_synapse/admin/v1/reset_password/{userId}", Access::Anyone, [&state](Call& call) {
    const std::string bearer = "Bearer ";
    const std::string authorization = call.header("Authorization");
    // An unset admin token closes the endpoint; without that test a bare "Bearer " header would
    // match. The route is open to Anyone because it checks this token and not a user's access
    // token.
    if (state.adminToken.empty() || authorization != bearer + state.adminToken)
      throw MatrixError(403, "M_FORBIDDEN", "You are not a server admin");
    const std::string userId = call.param(0);
    if (state.accounts.find(userId) == nullptr) throw MatrixError::notFound("User not found");
    state.accounts.setPassword(userId, fields::requiredString(call.body(), "new_password"));
    if (fields::optionalBool(call.body(), "logout_devices", true)) {
      // There is no calling device to spare here, so every device goes, unlike in changePassword.
      for (const std::string& device : state.accounts.devicesOf(userId))
        KeyEndpoints::deviceRemoved(state, userId, device);
      state.accounts.logoutAll(userId);
    }
    return Reply::json(Json::object());
  });

  router.add("POST", kApi + "/user/{userId}/filter", Access::SignedIn, [&state](Call& call) {
    call.requireSelf(call.param(0), "create filters");
    // Not checked for null: requireSelf has tied the id to the signed-in caller, and the store
    // never removes accounts.
    Account* account = state.accounts.find(call.param(0));
    account->filters.push_back(call.body());
    // The id is the position in the list, "0" for the first filter. It stays valid because filters
    // are only appended.
    return Reply::json(Json{{"filter_id", std::to_string(account->filters.size() - 1)}});
  });
  router.add("GET", kApi + "/user/{userId}/filter/{filterId}", Access::SignedIn, [&state](Call& call) {
    call.requireSelf(call.param(0), "read filters");
    const Account* account = state.accounts.find(call.param(0));
    const std::string& id = call.param(1);
    // At most eight digits keep std::stoul from overflowing, and the empty test is needed because
    // all_of is true for an empty string. With two filters stored, "1" gives the second and "2" is
    // a 404.
    const bool digits = !id.empty() && id.size() < 9 && std::all_of(id.begin(), id.end(), ::isdigit);
    if (!digits || std::stoul(id) >= account->filters.size()) throw MatrixError::notFound("No such filter");
    return Reply::json(account->filters[std::stoul(id)]);
  });
}

}  // namespace diz::testing::homeserver
