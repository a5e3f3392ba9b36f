/*
 * Runs the fake app server and the fake home server side by side and checks over TLS how they
 * answer, alone and together. The fixture starts both with one shared JWT secret. Requests go
 * through postTo, which trusts just the certificate of the server it calls and hands back status,
 * JSON and headers. Most tests first fetch an access token from the home server and present it to
 * the app server, which asks the home server whose it is. Server state is prepared directly, under
 * the state's mutex, before the request that depends on it.
 */
#include "app_router.h"
#include "app_state.h"
#include "fake_app_server.h"
#include "fake_homeserver.h"
#include "homeserver_link.h"
#include "jwt_hs256.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/sha.h>

#include <string>

namespace diz::testing {
namespace {

using appserver::Json;

// Both servers get this value: the app server signs login tokens with it and the home server
// verifies them with it. If the two differed, the issued token would be refused like the "another
// secret" case below.
const std::string kSecret = "app-server-test-secret";

// What a request brought back. Status 0 means that no HTTP response arrived. In that case json is
// null, and json.value() throws on anything but an object, so a lost connection fails a test
// instead of passing on a default.
struct Answer {
  int status = 0;
  Json json;
  httplib::Headers headers;
};

// Sends one POST with a client of its own, so no connection or header carries over between calls.
// An empty caPem or one that isn't a certificate is not expected here.
Answer postTo(const std::string& baseUrl, const std::string& caPem, const std::string& path, const Json& body,
              const httplib::Headers& headers = {}) {
  httplib::Client client(baseUrl);
  // The store passes to the client with set_ca_cert_store and is freed with it, so it is not freed
  // here.
  X509_STORE* store = X509_STORE_new();
  // The BIO reads straight from caPem's memory without copying, so caPem has to stay alive until
  // BIO_free.
  BIO* bio = BIO_new_mem_buf(caPem.data(), static_cast<int>(caPem.size()));
  X509* cert = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  // The store takes its own reference to the certificate, which is why the local one is released
  // right after.
  X509_STORE_add_cert(store, cert);
  X509_free(cert);
  BIO_free(bio);
  client.set_ca_cert_store(store);
  client.enable_server_certificate_verification(true);
  // A null body goes out as zero bytes; dump() would send the four characters "null" instead.
  const auto result =
      client.Post(path.c_str(), headers, body.is_null() ? std::string() : body.dump(), "application/json");
  if (!result) return {};
  // With exceptions switched off, a body that is not JSON yields a discarded value, so the status
  // can still be checked.
  return Answer{result->status, Json::parse(result->body, nullptr, false), result->headers};
}

class AppServerTest : public ::testing::Test {
 protected:
  // Adds a route that exists just for these tests. It echoes what the router found out about the
  // caller, the user id and whether the proof headers held, so both can be checked without a real
  // endpoint in between.
  AppServerTest()
      : app(homeserver,
            FakeAppServerOptions{kSecret, {[](appserver::AppRouter& router) {
                                   router.add("POST", "/_diz/test/me", appserver::AppAccess::SignedIn,
                                              [](appserver::AppCall& call, appserver::AppState&) {
                                                return appserver::AppReply::json(
                                                    Json{{"user_id", call.userId()}, {"proof", call.proofValid()}});
                                              });
                                 }}}) {
    // Without this call the home server answers a JWT login with 400 M_UNKNOWN, as the test
    // without a secret shows.
    homeserver.enableJwtLogin(kSecret);
  }

  Answer toApp(const std::string& path, const Json& body, const httplib::Headers& headers = {}) {
    return postTo(app.baseUrl(), app.caPem(), path, body, headers);
  }
  Answer toHomeserver(const std::string& path, const Json& body) {
    return postTo(homeserver.baseUrl(), homeserver.caPem(), path, body);
  }
  // Creates the account at the home server and signs in with its password. The result is empty
  // when the login answer carries no access_token, so callers that depend on it assert that it is
  // not empty.
  std::string tokenOf(const std::string& localpart) {
    appserver::HomeserverLink(homeserver.baseUrl(), homeserver.caPem()).registerAccount(localpart, "Secret123");
    const Answer login =
        toHomeserver("/_matrix/client/v3/login", Json{{"type", "m.login.password"},
                                                      {"identifier", Json{{"type", "m.id.user"}, {"user", localpart}}},
                                                      {"password", "Secret123"}});
    return login.json.value("access_token", "");
  }

  // The order of these two matters: app is built from homeserver, so homeserver must be
  // constructed first and destroyed last.
  FakeHomeserver homeserver;
  FakeAppServer app;
};

TEST_F(AppServerTest, RegistersAnInstallationAndKnowsItsProofHeaders) {
  const Answer registered = toApp("/_diz/client/anmelden", Json{{"plattform", "windows"}});
  ASSERT_EQ(registered.status, 200);
  const std::string clientId = registered.json.value("kennung", "");
  const std::string receipt = registered.json.value("beleg", "");
  EXPECT_FALSE(clientId.empty());
  EXPECT_FALSE(receipt.empty());

  const std::string token = tokenOf("alice");
  // Just the pair exactly as issued counts. One extra character on the receipt, an unknown client
  // id or no headers at all each make the proof invalid.
  const struct {
    httplib::Headers proof;
    bool valid;
  } cases[] = {
      {{{"X-DIZ-Client", clientId}, {"X-DIZ-Beleg", receipt}}, true},
      {{{"X-DIZ-Client", clientId}, {"X-DIZ-Beleg", receipt + "0"}}, false},
      {{{"X-DIZ-Client", "cl_unknown"}, {"X-DIZ-Beleg", receipt}}, false},
      {{}, false},
  };
  for (const auto& c : cases) {
    httplib::Headers headers = c.proof;
    headers.emplace("Authorization", "Bearer " + token);
    const Answer me = toApp("/_diz/test/me", nullptr, headers);
    // A bad proof does not turn the request away; the status stays 200 and just the proof flag
    // changes.
    ASSERT_EQ(me.status, 200);
    // The default is the opposite of the expected value, so an answer without a "proof" field
    // fails in every case.
    EXPECT_EQ(me.json.value("proof", !c.valid), c.valid);
  }
  // A registration without "plattform" is refused.
  EXPECT_EQ(toApp("/_diz/client/anmelden", Json::object()).json.value("errcode", ""), "M_BAD_JSON");
}

TEST_F(AppServerTest, SignedInRoutesAskTheHomeserverForTheToken) {
  const std::string token = tokenOf("bob");
  ASSERT_FALSE(token.empty());
  // A scheme other than Bearer counts as no token, even with a good token behind it, while an
  // unknown Bearer token gets a different error code.
  const struct {
    httplib::Headers headers;
    int status;
    std::string errcode;
  } cases[] = {
      {{}, 401, "M_MISSING_TOKEN"},
      {{{"Authorization", "Bearer nonsense"}}, 401, "M_UNKNOWN_TOKEN"},
      {{{"Authorization", "Basic " + token}}, 401, "M_MISSING_TOKEN"},
      {{{"Authorization", "Bearer " + token}}, 200, ""},
  };
  for (const auto& c : cases) {
    const Answer me = toApp("/_diz/test/me", nullptr, c.headers);
    EXPECT_EQ(me.status, c.status);
    // The default "" lets the successful case, which has no errcode, go through the same
    // comparison.
    EXPECT_EQ(me.json.value("errcode", ""), c.errcode);
    if (c.status == 200) {
      EXPECT_EQ(me.json.value("user_id", ""), "@bob:fake.test");
    }
  }
  // The same token was accepted in the loop above. A remembered answer would still accept it after
  // the expiry, so the refusal and the one additional whoami request show that the app server asks
  // anew.
  const int asked = homeserver.requestCount("GET", "/_matrix/client/v3/account/whoami");
  homeserver.expireTokensOf("@bob:fake.test");
  EXPECT_EQ(toApp("/_diz/test/me", nullptr, {{"Authorization", "Bearer " + token}}).json.value("errcode", ""),
            "M_UNKNOWN_TOKEN");
  EXPECT_EQ(homeserver.requestCount("GET", "/_matrix/client/v3/account/whoami"), asked + 1);
}

TEST_F(AppServerTest, LoginTokensOfTheAppServerSignInAtTheHomeserver) {
  std::string issued;
  {
    // The lock ends with this block, before any request goes out.
    std::lock_guard lock(app.state().mutex);
    issued = app.state().loginJwt("carol");
  }
  // Another user's claims under the issued signature.
  const std::size_t first = issued.find('.');
  // A JWT is header.payload.signature, so the two dots frame the payload. For "h.p.s" first is 1
  // and second is 3; the tampered token keeps "h." and ".s" and swaps just the middle.
  const std::size_t second = issued.find('.', first + 1);
  const std::string tampered = issued.substr(0, first + 1) +
                               homeserver::base64UrlEncode(Json{{"sub", "mallory"}}.dump()) + issued.substr(second);
  // The tampered token carries a signature made for other claims, the next one is signed with a
  // foreign key, and exp 1000 lies in 1970, so that token has expired although its signature is
  // right.
  const struct {
    std::string token;
    int status;
  } cases[] = {
      {issued, 200},
      {tampered, 403},
      {homeserver::makeHs256Jwt(Json{{"sub", "carol"}}, "another secret"), 403},
      {homeserver::makeHs256Jwt(Json{{"sub", "carol"}, {"exp", 1000}}, kSecret), 403},
      {"", 403},
  };
  for (const auto& c : cases) {
    const Answer login =
        toHomeserver("/_matrix/client/v3/login", Json{{"type", "org.matrix.login.jwt"}, {"token", c.token}});
    EXPECT_EQ(login.status, c.status) << c.token;
    if (c.status == 200) {
      EXPECT_EQ(login.json.value("user_id", ""), "@carol:fake.test");
    }
  }
}

// Uses a home server of its own because the fixture has already switched the JWT login on.
TEST(FakeHomeserverJwt, WithoutASecretTheJwtLoginIsNotOffered) {
  FakeHomeserver plain;
  const Answer login =
      postTo(plain.baseUrl(), plain.caPem(), "/_matrix/client/v3/login",
             Json{{"type", "org.matrix.login.jwt"}, {"token", homeserver::makeHs256Jwt(Json{{"sub", "dave"}}, "")}});
  EXPECT_EQ(login.status, 400);
  EXPECT_EQ(login.json.value("errcode", ""), "M_UNKNOWN");
}

TEST_F(AppServerTest, ARegistrationChallengeNeedsItsProofOfWorkOnce) {
  {
    std::lock_guard lock(app.state().mutex);
    // The lowest difficulty the search below is written for: about one digest in sixteen fits, so
    // the loop ends after a few tries.
    app.state().challengeDifficulty = 1;
  }
  const Answer challenge = toApp("/_diz/register/challenge", nullptr);
  ASSERT_EQ(challenge.status, 200);
  const std::string nonce = challenge.json.value("nonce", "");
  EXPECT_EQ(challenge.json.value("difficulty", 0), 1);
  // The first base-36 counter whose digest starts with "0".
  std::string solution;
  for (int counter = 0; solution.empty(); ++counter) {
    std::string candidate;
    // Writes counter in base 36, lowest digit first, each put in front of the last. The empty()
    // test forces one round for 0, which gives "0"; 37 gives 1 and then 1 again, so "11".
    for (int value = counter; candidate.empty() || value > 0; value /= 36) {
      candidate.insert(candidate.begin(), "0123456789abcdefghijklmnopqrstuvwxyz"[value % 36]);
    }
    unsigned char digest[SHA256_DIGEST_LENGTH];
    const std::string input = nonce + candidate;
    SHA256(reinterpret_cast<const unsigned char*>(input.data()), input.size(), digest);
    // The upper four bits are the first hex digit of the digest: 0x0B passes, 0x1B does not.
    if ((digest[0] >> 4U) == 0) solution = candidate;
  }
  // Everything but the solution stays the same between calls, so the second refusal can come just
  // from the nonce being used up.
  const auto begin = [&](const std::string& answer) {
    return toApp("/_diz/register/begin", Json{{"nonce", nonce},
                                              {"solution", answer},
                                              {"username", "erin"},
                                              {"password", "Secret123"},
                                              {"invite_code", ""},
                                              {"captcha_answer", 0},
                                              {"hp", ""}});
  };
  const Answer started = begin(solution);
  ASSERT_EQ(started.status, 200);
  EXPECT_TRUE(started.json["publicKey"].contains("challenge"));
  EXPECT_FALSE(started.headers.find("x-auth-session") == started.headers.end());
  // The solution is still arithmetically right, yet the first call has spent the nonce.
  const Answer again = begin(solution);
  EXPECT_EQ(again.status, 400);
  EXPECT_EQ(again.json.value("errcode", ""), "M_CAPTCHA_WRONG");
}

TEST_F(AppServerTest, BadgesAndAccountStatusAnswerForTheSignedInCaller) {
  const std::string token = tokenOf("erna");
  ASSERT_FALSE(token.empty());
  const httplib::Headers auth{{"Authorization", "Bearer " + token}};
  {
    std::lock_guard lock(app.state().mutex);
    app.state().verifiedBadges["alice"] = "Verifiziert";
    app.state().deletedAccounts.insert("@weg:" + app.state().serverName);
  }
  // bob has no badge and is left out of the answer rather than listed with an empty one.
  const Answer badges = toApp("/_diz/verify/badges", Json{{"localparts", {"alice", "bob"}}}, auth);
  EXPECT_EQ(badges.status, 200);
  EXPECT_EQ(badges.json, (Json{{"verified", {{"alice", "Verifiziert"}}}}));

  const std::string gone = "@weg:" + app.state().serverName;
  // The deleted account is asked for twice and reported once; an id that is not among the deleted
  // ones is left out.
  const Answer status = toApp("/_diz/account/status", Json{{"user_ids", {gone, "@da:x", gone}}}, auth);
  EXPECT_EQ(status.status, 200);
  EXPECT_EQ(status.json, (Json{{"deleted", {gone}}}));

  struct Case {
    const char* name;
    std::string path;
    Json body;
    httplib::Headers headers;
    int status;
    std::string errcode;
  };
  // Each case breaks one thing: the first has a proper body and lacks just the token. The batch
  // case is built from kBadgeBatchLimit plus one, so it follows the constant when that changes.
  const std::vector<Case> cases = {
      {"no token", "/_diz/verify/badges", Json{{"localparts", {"alice"}}}, {}, 401, "M_MISSING_TOKEN"},
      {"no list", "/_diz/verify/badges", Json{{"localparts", "alice"}}, auth, 400, "M_BAD_JSON"},
      {"a number in the list", "/_diz/verify/badges", Json{{"localparts", {1}}}, auth, 400, "M_BAD_JSON"},
      {"more than a batch", "/_diz/verify/badges",
       Json{{"localparts", Json(std::vector<std::string>(appserver::AppState::kBadgeBatchLimit + 1, "a"))}}, auth, 400,
       "M_TOO_LARGE"},
      {"status without ids", "/_diz/account/status", Json::object(), auth, 400, "M_BAD_JSON"},
  };
  for (const Case& c : cases) {
    const Answer answer = toApp(c.path, c.body, c.headers);
    EXPECT_EQ(answer.status, c.status) << c.name;
    EXPECT_EQ(answer.json.value("errcode", ""), c.errcode) << c.name;
  }
}

// The key reset offers what the account can confirm it with, takes a fresh re-confirmation once,
// and then lets the account replace its signing keys on the home server as its administrator.
TEST_F(AppServerTest, AKeyResetOffersTheWaysOfTheAccountAndTakesAProofOnce) {
  const std::string token = tokenOf("kai");
  ASSERT_FALSE(token.empty());
  const httplib::Headers auth{{"Authorization", "Bearer " + token}};
  const std::string userId = "@kai:fake.test";

  // An account with neither a linked provider nor a passkey gets empty lists, and no passkey
  // session is opened.
  const Answer plain = toApp("/_diz/keys/reset/begin", Json::object(), auth);
  EXPECT_EQ(plain.status, 200);
  EXPECT_EQ(plain.json, (Json{{"modes", Json::array()}, {"providers", Json::array()}}));
  EXPECT_FALSE(plain.headers.count("x-auth-session"));
  {
    const std::lock_guard lock(app.state().mutex);
    // userId is captured by value because the function is kept in the server's state and called
    // later by a request.
    app.state().linkedProviders = [userId](const std::string& user) {
      return user == userId ? std::vector<std::string>{"apple"} : std::vector<std::string>{};
    };
    app.state().passkeys.push_back(appserver::StoredPasskey{userId, "cred-1", std::string(65, '\x04'), 0});
  }
  const Answer both = toApp("/_diz/keys/reset/begin", Json::object(), auth);
  // Now both ways are offered, and the session header appears because a passkey challenge has to
  // be matched at the finish.
  EXPECT_EQ(both.json["modes"], (Json{"passkey", "social"}));
  EXPECT_EQ(both.json["providers"], (Json{"apple"}));
  EXPECT_EQ(both.json["passkey_options"]["publicKey"]["allowCredentials"][0]["id"],
            homeserver::base64UrlEncode("cred-1"));
  EXPECT_EQ(both.headers.count("x-auth-session"), 1U);

  std::string proof;
  {
    const std::lock_guard lock(app.state().mutex);
    proof = app.state().issueReauthProof(userId);
  }
  struct Case {
    const char* name;
    Json body;
    int status;
    std::string errcode;
  };
  // Without the administrator token the home server refuses; the app server says so.
  const std::vector<Case> refused = {
      {"no proof", Json::object(), 400, "M_MISSING_PARAM"},
      {"an unknown proof", Json{{"reauth_token", "reauth_0"}}, 403, "M_FORBIDDEN"},
      {"the home server refuses", Json{{"reauth_token", proof}}, 502, "M_UNKNOWN"},
      {"a proof used once", Json{{"reauth_token", proof}}, 403, "M_FORBIDDEN"},
  };
  // The order of the cases matters: the third spends the proof although the home server then
  // refuses, so the fourth finds the same proof used up.
  for (const Case& c : refused) {
    const Answer answer = toApp("/_diz/keys/reset/social", c.body, auth);
    EXPECT_EQ(answer.status, c.status) << c.name;
    EXPECT_EQ(answer.json.value("errcode", ""), c.errcode) << c.name;
  }
  homeserver.enableAdminToken("vynora-test-admin-token");
  {
    const std::lock_guard lock(app.state().mutex);
    // A new proof is needed, since the earlier one was spent by the failed attempt.
    proof = app.state().issueReauthProof(userId);
  }
  // Counted before the call, so that the refused attempt above does not blur the result.
  const int granted = homeserver.requestCount("POST", "/_synapse/admin/v1/users/");
  EXPECT_EQ(toApp("/_diz/keys/reset/social", Json{{"reauth_token", proof}}, auth).status, 200);
  EXPECT_EQ(homeserver.requestCount("POST", "/_synapse/admin/v1/users/"), granted + 1);
  // A passkey finish needs its session.
  const Answer noSession = toApp("/_diz/keys/reset/finish", Json::object(), auth);
  EXPECT_EQ(noSession.status, 400);
  EXPECT_EQ(noSession.json.value("errcode", ""), "M_UNKNOWN_SESSION");
}

}  // namespace
}  // namespace diz::testing
