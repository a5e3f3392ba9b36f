// Registration, login, whoami, logout, password change and filters.
#include "homeserver_fixture.h"

namespace diz::testing {
namespace {

using AccountTest = HomeserverTest;

// Registration takes two requests: the first has no "auth" and gets a 401 with the possible flows
// and a session id, the second repeats the body with that session and the completed stage.
TEST_F(AccountTest, RegistrationOffersTheDummyFlowThenSignsIn) {
  TestClient anonymous(server);
  const TestResponse offer = anonymous.post("~/register", {{"username", "alice"}, {"password", "secret"}});
  ASSERT_EQ(offer.status, 401);
  EXPECT_EQ(offer.json["flows"][0]["stages"], Json::array({"m.login.dummy"}));
  // With the default, a missing session ends in the assertion below instead of an exception from
  // the JSON library.
  const std::string session = offer.json.value("session", "");
  ASSERT_FALSE(session.empty());

  const TestResponse done = anonymous.post(
      "~/register",
      {{"username", "alice"}, {"password", "secret"}, {"auth", {{"type", "m.login.dummy"}, {"session", session}}}});
  ASSERT_EQ(done.status, 200) << done.body;
  EXPECT_EQ(done.json["user_id"], "@alice:fake.test");
  EXPECT_FALSE(done.json.value("device_id", "").empty());

  // The answer to the registration already carries a token, so no login is needed. Whoami must
  // name the same device as that answer.
  TestClient alice(server, done.json["access_token"]);
  const TestResponse whoami = alice.get("~/account/whoami");
  ASSERT_EQ(whoami.status, 200);
  EXPECT_EQ(whoami.json["user_id"], "@alice:fake.test");
  EXPECT_EQ(whoami.json["device_id"], done.json["device_id"]);

  // The finished session cannot register a second account.
  const TestResponse again = anonymous.post(
      "~/register", {{"username", "alice2"}, {"auth", {{"type", "m.login.dummy"}, {"session", session}}}});
  // The name alice2 is free and valid, so the 400 comes from the session, which ended with the
  // first account.
  EXPECT_EQ(again.status, 400);
}

// Bob has to exist before the table runs, or the first row would register him instead of finding
// the name taken.
TEST_F(AccountTest, RegistrationRefusals) {
  signUp("bob");
  TestClient anonymous(server);
  struct Case {
    const char* name;
    Json body;
    int status;
    const char* errcode;
  };
  // The rows with a bad name send no "auth" and still expect 400, not the 401 that offers the
  // flows: the name is checked first. "Bob" with a capital is therefore an invalid name, not a
  // taken one. Carol's name is fine, so only her session is at fault.
  const Case cases[] = {
      {"taken", {{"username", "bob"}, {"auth", {{"type", "m.login.dummy"}}}}, 400, "M_USER_IN_USE"},
      {"upper case", {{"username", "Bob"}}, 400, "M_INVALID_USERNAME"},
      {"space", {{"username", "b ob"}}, 400, "M_INVALID_USERNAME"},
      {"unknown session",
       {{"username", "carol"}, {"auth", {{"type", "m.login.dummy"}, {"session", "nope"}}}},
       400,
       "M_UNKNOWN"},
      {"username not text", {{"username", 5}}, 400, "M_BAD_JSON"},
  };
  for (const Case& c : cases) {
    const TestResponse answer = anonymous.post("~/register", c.body);
    EXPECT_EQ(answer.status, c.status) << c.name << ": " << answer.body;
    EXPECT_EQ(answer.errcode(), c.errcode) << c.name;
  }
}

// The user may be named by the local part or the full id inside "identifier", or by the older
// top-level "user" field. All three must lead to the same account.
TEST_F(AccountTest, PasswordLoginAcceptsEveryWayToNameTheUser) {
  signUp("dora");
  TestClient anonymous(server);
  const Json ways[] = {
      {{"identifier", {{"type", "m.id.user"}, {"user", "dora"}}}},
      {{"identifier", {{"type", "m.id.user"}, {"user", "@dora:fake.test"}}}},
      {{"user", "dora"}},
  };
  // Taken by copy, since the table is const and the type and password are added to each body.
  for (Json body : ways) {
    body["type"] = "m.login.password";
    body["password"] = "pw-dora";
    const TestResponse login = anonymous.post("~/login", body);
    ASSERT_EQ(login.status, 200) << body.dump() << login.body;
    EXPECT_EQ(login.json["user_id"], "@dora:fake.test");
    // Uses the new token at once, to show that it works and belongs to the device the login
    // reported.
    TestClient dora(server, login.json["access_token"]);
    EXPECT_EQ(dora.get("~/account/whoami").json["device_id"], login.json["device_id"]);
  }
  const TestResponse wrong =
      anonymous.post("~/login", {{"type", "m.login.password"}, {"user", "dora"}, {"password", "nope"}});
  EXPECT_EQ(wrong.status, 403);
  EXPECT_EQ(wrong.errcode(), "M_FORBIDDEN");
  // Local part and password are right, only the server name differs, so the full id has to be
  // compared and not just the part before the colon.
  const TestResponse otherServer = anonymous.post(
      "~/login", {{"type", "m.login.password"}, {"user", "@dora:elsewhere.test"}, {"password", "pw-dora"}});
  EXPECT_EQ(otherServer.status, 403);
  EXPECT_EQ(anonymous.get("~/login").json["flows"][0]["type"], "m.login.password");
}

// Covers a request without a token, one with a token that was not issued, and one whose token has
// ended. The first has an error code of its own; the other two share M_UNKNOWN_TOKEN.
TEST_F(AccountTest, TokensAreCheckedAndEndWithLogout) {
  auto erin = signUp("erin");
  TestClient anonymous(server);
  EXPECT_EQ(anonymous.get("~/account/whoami").errcode(), "M_MISSING_TOKEN");
  TestClient forged(server, "fhs_not-a-token");
  const TestResponse unknown = forged.get("~/account/whoami");
  EXPECT_EQ(unknown.status, 401);
  EXPECT_EQ(unknown.errcode(), "M_UNKNOWN_TOKEN");

  ASSERT_EQ(erin->post("~/logout", Json::object()).status, 200);
  // The client still sends its old token; after the logout the server must treat it like one it
  // does not know.
  EXPECT_EQ(erin->get("~/account/whoami").errcode(), "M_UNKNOWN_TOKEN");
}

// A second device is signed in beforehand, because the change must end the user's other sessions
// but keep the one that made it.
TEST_F(AccountTest, PasswordChangeAsksForTheOldPassword) {
  auto fred = signUp("fred");
  TestClient anonymous(server);
  const TestResponse second =
      anonymous.post("~/login", {{"type", "m.login.password"}, {"user", "fred"}, {"password", "pw-fred"}});
  TestClient otherDevice(server, second.json["access_token"]);

  const TestResponse offer = fred->post("~/account/password", {{"new_password", "new-secret"}});
  ASSERT_EQ(offer.status, 401);
  EXPECT_EQ(offer.json["flows"][0]["stages"], Json::array({"m.login.password"}));
  const std::string session = offer.json["session"];

  // Both attempts use the session from the offer above, so a wrong password must leave that
  // session open for another try.
  const auto attempt = [&](const std::string& password) {
    return fred->post("~/account/password", {{"new_password", "new-secret"},
                                             {"auth",
                                              {{"type", "m.login.password"},
                                               {"identifier", {{"type", "m.id.user"}, {"user", "fred"}}},
                                               {"password", password},
                                               {"session", session}}}});
  };
  const TestResponse wrong = attempt("guess");
  // Here a wrong password gives 401, since the authentication can go on, whereas a login with a
  // wrong password gives 403. The error code is the same.
  EXPECT_EQ(wrong.status, 401);
  EXPECT_EQ(wrong.errcode(), "M_FORBIDDEN");
  ASSERT_EQ(attempt("pw-fred").status, 200);

  EXPECT_EQ(fred->get("~/account/whoami").status, 200);
  // The other device's token was valid until the change, so this shows that the change itself
  // revoked it.
  EXPECT_EQ(otherDevice.get("~/account/whoami").errcode(), "M_UNKNOWN_TOKEN");
  // Both passwords are tried with a fresh login: the old one must be refused and the new one
  // accepted, which a surviving token alone would not show.
  EXPECT_EQ(anonymous.post("~/login", {{"type", "m.login.password"}, {"user", "fred"}, {"password", "pw-fred"}}).status,
            403);
  EXPECT_EQ(
      anonymous.post("~/login", {{"type", "m.login.password"}, {"user", "fred"}, {"password", "new-secret"}}).status,
      200);
}

// %40 is "@" and %3A is ":", so each path carries gina's full user id. Hank uses the same paths
// with his own token.
TEST_F(AccountTest, FiltersBelongToTheirUser) {
  auto gina = signUp("gina");
  auto hank = signUp("hank");
  const Json filter = {{"room", {{"timeline", {{"limit", 3}}}}}};
  const TestResponse created = gina->post("~/user/%40gina%3Afake.test/filter", filter);
  ASSERT_EQ(created.status, 200);
  const std::string id = created.json["filter_id"];
  const TestResponse read = gina->get("~/user/%40gina%3Afake.test/filter/" + id);
  EXPECT_EQ(read.json, filter);
  // Gina has stored a single filter, so 999 is unknown within her own list. Hank asks for an id
  // that does exist and gets M_FORBIDDEN: the owner is what refuses him.
  EXPECT_EQ(gina->get("~/user/%40gina%3Afake.test/filter/999").errcode(), "M_NOT_FOUND");
  EXPECT_EQ(hank->get("~/user/%40gina%3Afake.test/filter/" + id).errcode(), "M_FORBIDDEN");
  EXPECT_EQ(hank->post("~/user/%40gina%3Afake.test/filter", filter).errcode(), "M_FORBIDDEN");
}

TEST_F(AccountTest, MalformedBodiesAreRefusedCleanly) {
  auto ida = signUp("ida");
  struct Case {
    const char* body;
    const char* errcode;
  };
  // Text that does not parse is M_NOT_JSON; JSON of the wrong shape is M_BAD_JSON. The latter
  // covers a body that is no object, a name that is a number, an invite that is a string instead
  // of a list, and an initial state event without content.
  const Case cases[] = {
      {"{not json", "M_NOT_JSON"},
      {"[1,2]", "M_BAD_JSON"},
      {"\"text\"", "M_BAD_JSON"},
      {R"({"name": 7})", "M_BAD_JSON"},
      {R"({"invite": "@x:fake.test"})", "M_BAD_JSON"},
      {R"({"initial_state": [{"type": "m.room.topic"}]})", "M_BAD_JSON"},
  };
  for (const Case& c : cases) {
    const TestResponse answer = ida->raw("POST", "~/createRoom", c.body, "application/json");
    EXPECT_EQ(answer.status, 400) << c.body;
    EXPECT_EQ(answer.errcode(), c.errcode) << c.body;
  }
  EXPECT_EQ(ida->raw("POST", "~/login", "{", "application/json").errcode(), "M_NOT_JSON");
  // After all the refusals the same token still works, so a bad body costs neither the session nor
  // the server.
  EXPECT_EQ(ida->get("~/account/whoami").status, 200);
}

TEST_F(AccountTest, VersionsNeedNoToken) {
  TestClient anonymous(server);
  const TestResponse versions = anonymous.get("/_matrix/client/versions");
  ASSERT_EQ(versions.status, 200);
  // The list may hold other versions in any order; only the presence of v1.1 matters.
  EXPECT_NE(std::find(versions.json["versions"].begin(), versions.json["versions"].end(), "v1.1"),
            versions.json["versions"].end());
}

TEST_F(AccountTest, LoginTokensAreOfferedOnlyWhenSwitchedOnAndServeOneLogin) {
  auto gina = signUp("gina");
  const std::string path = "/_matrix/client/v1/login/get_token";
  // While switched off, the endpoint looks unknown to a signed-in user. Without a token the answer
  // is 401 even then, so the token is checked before the switch.
  EXPECT_EQ(gina->post(path, Json::object()).errcode(), "M_UNRECOGNIZED");
  EXPECT_EQ(TestClient(server).post(path, Json::object()).status, 401);

  server.offerLoginTokens(true);
  const TestResponse offer = gina->post(path, Json::object());
  ASSERT_EQ(offer.status, 401);
  EXPECT_EQ(offer.json["flows"][0]["stages"], Json::array({"m.login.password"}));
  // Asking for a login token goes through the same two steps as a password change: the first
  // request gets a session, the second proves the password within it.
  const TestResponse issued = gina->post(path, {{"auth",
                                                 {{"type", "m.login.password"},
                                                  {"identifier", {{"type", "m.id.user"}, {"user", "gina"}}},
                                                  {"password", "pw-gina"},
                                                  {"session", offer.json["session"]}}}});
  ASSERT_EQ(issued.status, 200) << issued.body;
  EXPECT_EQ(issued.json["expires_in_ms"], 120000);
  const std::string token = issued.json["login_token"];

  TestClient anonymous(server);
  const TestResponse flows = anonymous.get("~/login");
  // The token flow is listed after the password flow, and the comparison is exact, so
  // get_login_token must be there and true.
  EXPECT_EQ(flows.json["flows"][1], (Json{{"type", "m.login.token"}, {"get_login_token", true}}));
  const TestResponse login = anonymous.post("~/login", {{"type", "m.login.token"}, {"token", token}});
  ASSERT_EQ(login.status, 200) << login.body;
  EXPECT_EQ(login.json["user_id"], gina.user.userId);
  // The login token signs in a device of its own and does not take over the one that asked for it.
  EXPECT_NE(login.json["device_id"], gina.user.deviceId);
  // Used up.
  EXPECT_EQ(anonymous.post("~/login", {{"type", "m.login.token"}, {"token", token}}).errcode(), "M_FORBIDDEN");

  // False does not switch the endpoint off again: it now hands out a token at once, without asking
  // for the password.
  server.offerLoginTokens(false);
  const TestResponse direct = gina->post(path, Json::object());
  ASSERT_EQ(direct.status, 200) << direct.body;
  // A new rule starts with no served requests, so the earlier calls to this path do not count: the
  // next one passes and the one after it is refused.
  server.limitRate(path, 1, std::chrono::minutes(1));
  ASSERT_EQ(gina->post(path, Json::object()).status, 200);
  const TestResponse throttled = gina->post(path, Json::object());
  EXPECT_EQ(throttled.status, 429);
  EXPECT_EQ(throttled.errcode(), "M_LIMIT_EXCEEDED");
  EXPECT_TRUE(throttled.json["retry_after_ms"].is_number_integer());
}

}  // namespace
}  // namespace diz::testing
