/*
 * Drives a MatrixClient over real HTTP against a server on the loopback interface and checks what
 * the client sends, what it returns and how it words errors. The fixture registers its routes,
 * starts the server and only then builds the client, because the address holds a port that is
 * known after binding. Handlers either echo the request back as JSON or record it in fixture
 * members, which a test reads after its call has returned. Tests steer the media handlers through
 * other members that they set before the call. Two suites at the end use no fixture, since
 * escaping and transaction IDs need no server.
 */
#include "net/matrix_client.h"

#include "loopback_server.h"
#include "net/json.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <thread>

namespace diz::native::net {
namespace {

using diz::testing::LoopbackServer;
using namespace std::chrono_literals;

// The error-text tests search for this exact value, so it must be long and distinctive enough not
// to occur in a message by chance.
constexpr const char* kToken = "syt_geheimes_token_4711";

// Each test gets its own fixture object, so the port, recorded requests and hit counters start
// fresh. Handlers run on the server's threads and capture this, which is why the counters are
// atomic.
class MatrixClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto& routes = m_server.routes();
    // Answers with the status and body named in the query, after checking the token.
    routes.Get("/_matrix/client/v3/answer", [](const httplib::Request& req, httplib::Response& res) {
      // The query chooses the whole answer, so one route serves all the error cases. Every caller
      // must pass a numeric status, because std::stoi throws on an empty value.
      res.status = std::stoi(req.get_param_value("status"));
      res.set_content(req.get_param_value("body"), req.get_param_value("type"));
    });
    routes.Get("/_matrix/client/v3/whoami", [](const httplib::Request& req, httplib::Response& res) {
      Json answer{{"authorization", req.get_header_value("Authorization")},
                  {"param", req.get_param_value("q")},
                  {"accept", req.get_header_value("Accept")}};
      res.set_content(answer.dump(), "application/json");
    });
    // Success with no body at all, as distinct from a body holding an empty object.
    routes.Get("/_matrix/client/v3/empty",
               [](const httplib::Request&, httplib::Response& res) { res.set_content("", "application/json"); });
    // httplib matches the decoded path, so the room group arrives as "!raum:example.org" although
    // the client sent "%21raum%3Aexample.org". A slash left unescaped in one segment would shift
    // the groups or miss the route.
    routes.Put(R"(/_matrix/client/v3/rooms/([^/]+)/send/([^/]+)/([^/]+))",
               [](const httplib::Request& req, httplib::Response& res) {
                 Json answer{{"room", req.matches[1].str()},
                             {"type", req.get_header_value("Content-Type")},
                             {"content", Json::parse(req.body)}};
                 res.set_content(answer.dump(), "application/json");
               });
    // A server that repeats the caller's credentials back in its errors.
    routes.Get("/_matrix/client/v3/echo_json", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 403;
      res.set_content(
          Json{{"errcode", "M_FORBIDDEN"}, {"error", "bad " + req.get_header_value("Authorization")}}.dump(),
          "application/json");
    });
    routes.Get("/_matrix/client/v3/echo_html", [](const httplib::Request& req, httplib::Response& res) {
      res.status = 500;
      res.set_content("<p>" + req.get_header_value("Authorization") + "</p>", "text/html");
    });
    // Holds the answer far longer than the client's time-out in the test. The server's destructor
    // calls release() before it stops and joins, so teardown does not sit out the 30 seconds.
    routes.Get("/_matrix/client/v3/slow", [this](const httplib::Request&, httplib::Response& res) {
      m_server.holdUntilReleased(30s);
      res.set_content("{}", "application/json");
    });
    // Records the request before answering. The URI in the answer comes from m_uploadAnswer, which
    // a test can replace with a malformed one.
    routes.Post("/_matrix/media/v3/upload", [this](const httplib::Request& req, httplib::Response& res) {
      m_uploadName = req.get_param_value("filename");
      m_uploadType = req.get_header_value("Content-Type");
      m_uploadBody = req.body;
      res.set_content(Json{{"content_uri", m_uploadAnswer}}.dump(), "application/json");
    });
    // The group takes everything after the prefix, server name and media ID together, and the body
    // repeats it, so a test can see exactly which path was asked for. The "bild:" prefix tells
    // this answer from the older route's "alt:".
    routes.Get(R"(/_matrix/client/v1/media/download/(.*))",
               [this](const httplib::Request& req, httplib::Response& res) {
                 ++m_v1Hits;
                 m_v1Auth = req.get_header_value("Authorization");
                 m_lastDownloadPath = req.path;
                 if (m_v1Answer == 200) {
                   res.set_content("bild:" + req.matches[1].str(), "image/png");
                 } else {
                   res.status = m_v1Answer;
                   // With an empty errcode the error goes out without a body, so the client has
                   // only the status to judge by.
                   if (!m_v1Errcode.empty())
                     res.set_content(Json{{"errcode", m_v1Errcode}, {"error", "nope"}}.dump(), "application/json");
                 }
               });
    routes.Get(R"(/_matrix/media/v3/download/(.*))", [this](const httplib::Request& req, httplib::Response& res) {
      ++m_v3Hits;
      m_v3Auth = req.get_header_value("Authorization");
      res.set_content("alt:" + req.matches[1].str(), "image/jpeg");
    });
    // Routes must be in place before this call, as the server thread begins serving here. Before
    // it, base() would report port 0.
    m_server.start();
    // The added slash gives a base ending in "/", while the tests pass paths that start with one.
    // The client has to join the two without doubling it; WithoutTokenSendsNoAuthorization covers
    // a base without the slash.
    m_client.emplace(m_http, m_server.base() + "/", kToken);
  }

  // Returns a copy of the error so that the caller can check several of its properties. Any other
  // exception type passes through and fails the test by itself. If nothing is thrown, the failure
  // is recorded without aborting, and a placeholder with status 0 is returned because the function
  // needs a value.
  MatrixError matrixErrorOf(const std::function<void()>& call) {
    try {
      call();
    } catch (const MatrixError& error) {
      return error;
    }
    ADD_FAILURE() << "no MatrixError";
    return MatrixError(0, {}, {}, "");
  }

  // Declared before the client so that it is destroyed after it.
  LoopbackServer m_server;
  std::shared_ptr<HttpClient> m_http = std::make_shared<HttpClient>(std::vector<std::string>{});
  std::optional<MatrixClient> m_client;  // made once the server has its port

  std::string m_uploadName, m_uploadType, m_uploadBody;
  std::string m_uploadAnswer = "mxc://example.org/AbCdEf";
  // Status of the newer download route: 200 serves the file, anything else sends an error with
  // m_v1Errcode.
  int m_v1Answer = 200;
  std::string m_v1Errcode = "M_UNRECOGNIZED";
  std::atomic<int> m_v1Hits{0}, m_v3Hits{0};
  std::string m_v1Auth, m_v3Auth, m_lastDownloadPath;
};

// The value holds "&" and "=" on purpose: unescaped, the server would read q as "a b" and see a
// second parameter c.
TEST_F(MatrixClientTest, SendsTheTokenAndEscapedQuery) {
  const Json answer = m_client->get("/_matrix/client/v3/whoami", {{"q", "a b&c=d/ü"}});
  EXPECT_EQ(answer["authorization"], std::string("Bearer ") + kToken);
  EXPECT_EQ(answer["param"], "a b&c=d/ü");
  EXPECT_EQ(answer["accept"], "application/json");
}

// get_header_value gives an empty string for a header that was not sent. The second half shows
// that a token set later applies to the next request of the same client.
TEST_F(MatrixClientTest, WithoutTokenSendsNoAuthorization) {
  MatrixClient anonymous(m_http, m_server.base());
  EXPECT_FALSE(anonymous.hasAccessToken());
  EXPECT_EQ(anonymous.get("/_matrix/client/v3/whoami")["authorization"], "");
  anonymous.setAccessToken("neu");
  EXPECT_TRUE(anonymous.hasAccessToken());
  EXPECT_EQ(anonymous.get("/_matrix/client/v3/whoami")["authorization"], "Bearer neu");
}

// Room ID and transaction ID are escaped by the caller; the client sends the path as given. The
// non-ASCII body checks that the text survives serialising and parsing.
TEST_F(MatrixClientTest, PutsJsonInEscapedPath) {
  const std::string path = "/_matrix/client/v3/rooms/" + MatrixClient::escape("!raum:example.org") +
                           "/send/m.room.message/" + MatrixClient::escape(m_client->newTransactionId());
  const Json content{{"msgtype", "m.text"}, {"body", "Grüße"}};
  const Json answer = m_client->put(path, content);
  EXPECT_EQ(answer["room"], "!raum:example.org");
  EXPECT_EQ(answer["type"], "application/json");
  EXPECT_EQ(answer["content"], content);
}

// Parsing an empty text as JSON would fail, so the client has to treat this case separately.
TEST_F(MatrixClientTest, EmptyBodyIsAnEmptyObject) {
  EXPECT_EQ(m_client->get("/_matrix/client/v3/empty"), Json::object());
}

TEST_F(MatrixClientTest, ErrorTexts) {
  struct Case {
    int status;
    std::string body;
    std::string type;
    std::string errcode;
    std::string text;
    std::optional<std::int64_t> retryAfterMs;
    bool softLogout;
  };
  // The errcode decides the form of the text. With one, the message ends in bracketed markers: the
  // errcode itself, then a soft logout only when true, or a retry time only when the server gave
  // one. Without one, as in the 502 and 500 cases, the raw body is quoted even if it is JSON, and
  // each control character becomes a space, so "\r\n" turns into two.
  const Case cases[] = {
      {403, R"({"errcode":"M_FORBIDDEN","error":"You are not invited to this room."})", "application/json",
       "M_FORBIDDEN",
       "the server returned an error: HTTP 403 M_FORBIDDEN: You are not invited to this room. "
       "[DIZ_ERRCODE=M_FORBIDDEN]",
       std::nullopt, false},
      {401, R"({"errcode":"M_UNKNOWN_TOKEN","error":"Invalid access token passed.","soft_logout":false})",
       "application/json", "M_UNKNOWN_TOKEN",
       "the server returned an error: HTTP 401 M_UNKNOWN_TOKEN: Invalid access token passed. "
       "[DIZ_ERRCODE=M_UNKNOWN_TOKEN]",
       std::nullopt, false},
      {401, R"({"errcode":"M_UNKNOWN_TOKEN","error":"Token expired.","soft_logout":true})", "application/json",
       "M_UNKNOWN_TOKEN",
       "the server returned an error: HTTP 401 M_UNKNOWN_TOKEN: Token expired. [DIZ_ERRCODE=M_UNKNOWN_TOKEN] "
       "[DIZ_SOFT_LOGOUT=1]",
       std::nullopt, true},
      // Waits longer than the call allows are not waited out.
      {429, R"({"errcode":"M_LIMIT_EXCEEDED","error":"Too Many Requests","retry_after_ms":2000})", "application/json",
       "M_LIMIT_EXCEEDED",
       "the server returned an error: HTTP 429 M_LIMIT_EXCEEDED: Too Many Requests [DIZ_ERRCODE=M_LIMIT_EXCEEDED] "
       "[DIZ_RETRY_AFTER_MS=2000]",
       2000, false},
      {429, R"({"errcode":"M_LIMIT_EXCEEDED","error":"Too Many Requests"})", "application/json", "M_LIMIT_EXCEEDED",
       "the server returned an error: HTTP 429 M_LIMIT_EXCEEDED: Too Many Requests [DIZ_ERRCODE=M_LIMIT_EXCEEDED]",
       std::nullopt, false},
      {502, "<html>\r\n<head><title>502 Bad Gateway</title></head>\r\n</html>", "text/html", "",
       "Server antwortete HTTP 502: <html>  <head><title>502 Bad Gateway</title></head>  </html>", std::nullopt, false},
      {500, R"({"error":"no code"})", "application/json", "", R"(Server antwortete HTTP 500: {"error":"no code"})",
       std::nullopt, false},
  };
  CallOptions noWaiting;
  // With no waiting allowed, the 2000 ms asked for by the first 429 case exceeds the limit, and
  // the error comes back at once instead of after a retry.
  noWaiting.rateLimitWait = 0ms;
  for (const Case& c : cases) {
    const MatrixError error = matrixErrorOf([&] {
      m_client->get("/_matrix/client/v3/answer",
                    {{"status", std::to_string(c.status)}, {"body", c.body}, {"type", c.type}}, noWaiting);
    });
    EXPECT_EQ(error.what(), c.text);
    EXPECT_EQ(error.status(), c.status);
    EXPECT_EQ(error.errcode(), c.errcode);
    EXPECT_EQ(error.retryAfterMs(), c.retryAfterMs) << c.body;
    EXPECT_EQ(error.softLogout(), c.softLogout) << c.body;
  }
}

// A 401 that asks for user-interactive auth keeps its body for the caller, whether a first ask
// (no errcode) or a refused attempt (with one); every other answer keeps nothing.
TEST_F(MatrixClientTest, InteractiveAuthAnswersKeepTheirFlows) {
  const std::string ask = R"({"flows":[{"stages":["m.login.password"]}],"params":{},"session":"S1"})";
  const std::string refused =
      R"({"flows":[{"stages":["m.login.password"]}],"params":{},"session":"S1","errcode":"M_FORBIDDEN","error":"Invalid password"})";
  struct Case {
    int status;
    std::string body;
    std::string kept;
  };
  // Three things must hold for the body to be kept: status 401, a flows member, and flows being an
  // array. The third case lacks flows, the fourth has it as a string, and the last has the right
  // body under 403.
  const Case cases[] = {
      {401, ask, ask},
      {401, refused, refused},
      {401, R"({"errcode":"M_UNKNOWN_TOKEN","error":"Invalid access token passed."})", ""},
      {401, R"({"flows":"m.login.password","session":"S1"})", ""},
      {403, ask, ""},
  };
  for (const Case& c : cases) {
    const MatrixError error = matrixErrorOf([&] {
      m_client->get("/_matrix/client/v3/answer",
                    {{"status", std::to_string(c.status)}, {"body", c.body}, {"type", "application/json"}});
    });
    EXPECT_EQ(error.interactiveAuth(), c.kept) << c.body;
  }
}

// Of the 1000 bytes, the first 200 are quoted and an ellipsis marks the cut.
TEST_F(MatrixClientTest, LongErrorBodyIsCut) {
  const std::string body(1000, 'h');
  const MatrixError error = matrixErrorOf([&] {
    m_client->get("/_matrix/client/v3/answer", {{"status", "503"}, {"body", body}, {"type", "text/plain"}});
  });
  EXPECT_EQ(error.what(), "Server antwortete HTTP 503: " + std::string(200, 'h') + "…");
}

// The MatrixError handler stands first because the first matching handler wins; behind the
// std::runtime_error one it could be swallowed if it derives from it.
TEST_F(MatrixClientTest, SuccessWithoutJsonIsNoMatrixError) {
  try {
    m_client->get("/_matrix/client/v3/answer", {{"status", "200"}, {"body", "<html>ok</html>"}, {"type", "text/html"}});
    FAIL() << "no error";
  } catch (const MatrixError& error) {
    FAIL() << "a broken body is no answer of the server: " << error.what();
  } catch (const std::runtime_error& error) {
    EXPECT_EQ(std::string(error.what()), "Server antwortete HTTP 200 ohne gültiges JSON: <html>ok</html>");
  }
}

// Covers three ways a token could leak: a server's JSON error, a quoted raw body, and a transport
// failure that never got an answer.
TEST_F(MatrixClientTest, TokenNeverInErrorTexts) {
  const MatrixError json = matrixErrorOf([&] { m_client->get("/_matrix/client/v3/echo_json"); });
  EXPECT_EQ(std::string(json.what()).find(kToken), std::string::npos) << json.what();
  EXPECT_EQ(json.error().find(kToken), std::string::npos) << json.error();
  EXPECT_EQ(json.errcode(), "M_FORBIDDEN");

  const MatrixError html = matrixErrorOf([&] { m_client->get("/_matrix/client/v3/echo_html"); });
  EXPECT_EQ(std::string(html.what()).find(kToken), std::string::npos) << html.what();
  // Finding the mask proves that the body was quoted and the token replaced, not that the body was
  // merely dropped.
  EXPECT_NE(std::string(html.what()).find("[verborgen]"), std::string::npos) << html.what();

  CallOptions quick;
  // Far below the 30 seconds the slow route may hold, so the client gives up first.
  quick.timeout = 200ms;
  try {
    m_client->get("/_matrix/client/v3/slow", {}, quick);
    FAIL() << "no time-out";
  } catch (const TransportError& error) {
    EXPECT_EQ(error.kind(), TransportFailure::Timeout);
    EXPECT_EQ(std::string(error.what()).find(kToken), std::string::npos) << error.what();
  }
}

// A server that echoes a password in another form: none of them reaches a text.
TEST_F(MatrixClientTest, APasswordEchoedInAnyFormIsMasked) {
  const std::string password = "Geheim-Passwort-42";
  const struct {
    const char* name;
    std::string echoed;
  } cases[] = {
      {"as sent", password},
      {"upper case", "GEHEIM-PASSWORT-42"},
      {"lower case", "geheim-passwort-42"},
      {"backwards", "24-trowssaP-mieheG"},
      {"Base64", "R2VoZWltLVBhc3N3b3J0LTQy"},
      {"Base64 of a length with padding", "R2VoZWltLVBhc3N3b3J0LTQyIQ=="},
  };
  for (const auto& c : cases) {
    CallOptions options;
    // The password has 18 bytes, a multiple of three, so its Base64 form needs no padding. Adding
    // "!" makes 19 bytes, which ends in "==". Building a std::string makes the comparison one of
    // contents, not of pointers.
    options.secrets = {c.name == std::string("Base64 of a length with padding") ? password + "!" : password};
    const Json body{{"errcode", "M_FORBIDDEN"}, {"error", "Falsch: " + c.echoed}};
    const MatrixError error = matrixErrorOf([&] {
      m_client->get("/_matrix/client/v3/answer",
                    {{"status", "403"}, {"body", body.dump()}, {"type", "application/json"}}, options);
    });
    EXPECT_EQ(std::string(error.what()).find(c.echoed), std::string::npos) << c.name << ": " << error.what();
    EXPECT_EQ(error.error().find(c.echoed), std::string::npos) << c.name << ": " << error.error();
  }
}

// Covers a path outside the prefix, dot segments, a raw space, a query inside the path, and a line
// break that would start a new header. Query values belong in the separate argument, where they
// are escaped.
TEST_F(MatrixClientTest, RefusesPathsOutsideTheApi) {
  for (const std::string path : {"/login", "/_matrix/../admin", "/_matrix/client/v3/a b", "/_matrix/x?y=1",
                                 "/_matrix/x\r\nHost: evil", "/_matrix/client/v3/."}) {
    EXPECT_THROW(m_client->get(path), std::runtime_error) << path;
  }
}

TEST_F(MatrixClientTest, UploadsBytesAndAnswersTheUri) {
  CallOptions options;
  std::uint64_t lastSent = 0;
  options.onUploadProgress = [&lastSent](std::uint64_t sent, std::uint64_t) { lastSent = sent; };
  const std::string bytes(200000, '\x7f');
  EXPECT_EQ(m_client->upload(bytes, "Urlaub 2024.png", "image/png", options), "mxc://example.org/AbCdEf");
  EXPECT_EQ(m_uploadName, "Urlaub 2024.png");
  EXPECT_EQ(m_uploadType, "image/png");
  EXPECT_EQ(m_uploadBody, bytes);
  // The last progress report must reach the full 200000 bytes.
  EXPECT_EQ(lastSent, bytes.size());

  // An empty content type falls back to the generic binary one.
  m_client->upload("x", "a.bin", "");
  EXPECT_EQ(m_uploadType, "application/octet-stream");
}

// The URI comes from the server, so it is validated like any other input before the caller gets
// it.
TEST_F(MatrixClientTest, UploadAnswerMustBeAValidUri) {
  m_uploadAnswer = "mxc://example.org/../../etc";
  EXPECT_THROW(m_client->upload("x", "a.bin", "text/plain"), std::runtime_error);
}

TEST_F(MatrixClientTest, DownloadsThroughTheAuthenticatedPath) {
  const auto [bytes, type] = m_client->download("mxc://example.org:8448/AbC-12_z");
  EXPECT_EQ(bytes, "bild:example.org:8448/AbC-12_z");
  EXPECT_EQ(type, "image/png");
  EXPECT_EQ(m_v1Auth, std::string("Bearer ") + kToken);
  EXPECT_EQ(m_v3Hits.load(), 0);
}

// An unknown path shows as M_UNRECOGNIZED or as a bare 404. M_NOT_FOUND means the route exists but
// the media does not, so asking the older path would be pointless and the error goes to the
// caller.
TEST_F(MatrixClientTest, DownloadFallsBackWhenThePathIsUnknown) {
  struct Case {
    int v1Answer;
    std::string errcode;
    bool fallsBack;
  };
  const Case cases[] = {{404, "M_UNRECOGNIZED", true},
                        {400, "M_UNRECOGNIZED", true},
                        {404, "", true},
                        {404, "M_NOT_FOUND", false}};
  for (const Case& c : cases) {
    m_v1Answer = c.v1Answer;
    m_v1Errcode = c.errcode;
    // Reset for each case, so the count below is 1 or 0 for this download alone.
    m_v3Hits = 0;
    if (c.fallsBack) {
      const auto [bytes, type] = m_client->download("mxc://example.org/xyz");
      EXPECT_EQ(bytes, "alt:example.org/xyz") << c.errcode;
      EXPECT_EQ(type, "image/jpeg");
      EXPECT_EQ(m_v3Auth, "") << "the old path gets no token";
    } else {
      const MatrixError error = matrixErrorOf([&] { m_client->download("mxc://example.org/xyz"); });
      EXPECT_EQ(error.errcode(), "M_NOT_FOUND");
    }
    EXPECT_EQ(m_v3Hits.load(), c.fallsBack ? 1 : 0) << c.errcode;
  }
}

// Zero hits on both routes show that rejection happens before anything is sent. The accepted URIs
// afterwards show that ports, bracketed IPv6 hosts, hyphens and underscores still pass.
TEST_F(MatrixClientTest, DownloadChecksTheUriBeforeAnyRequest) {
  for (const std::string uri :
       {"", "mxc://", "mxc://example.org", "mxc://example.org/", "mxc:///id", "mxc://example.org/a/b",
        "mxc://example.org/..", "mxc://../id", "mxc://exa mple.org/id", "mxc://example.org/id%2F..",
        "mxc://example.org/id?x=1", "mxc://example.org/id#f", "https://example.org/id", "MXC://example.org/id",
        "mxc://[::1/id", "mxc://host:99x/id", "mxc://host:/id", "mxc://:8448/id", "mxc://example.org/ünï"}) {
    EXPECT_THROW(m_client->download(uri), std::runtime_error) << uri;
  }
  EXPECT_EQ(m_v1Hits.load(), 0);
  EXPECT_EQ(m_v3Hits.load(), 0);

  for (const std::string uri : {"mxc://127.0.0.1:8448/x", "mxc://[::1]:8448/x", "mxc://a-b.example.org/Q_-9"}) {
    EXPECT_NO_THROW(m_client->download(uri)) << uri;
  }
  // Holds the path of the last URI in the loop above; reordering that list changes the expected
  // value.
  EXPECT_EQ(m_lastDownloadPath, "/_matrix/client/v1/media/download/a-b.example.org/Q_-9");
}

TEST(MatrixClientEscape, EncodesEverythingButUnreserved) {
  struct Case {
    std::string in;
    std::string out;
  };
  // Escaping works byte by byte, so "ü" becomes its two UTF-8 bytes. Dots stay but slashes do not,
  // which keeps "$event/../x" a single path segment. The last input needs its explicit length, as
  // the NUL would otherwise end it at once.
  const Case cases[] = {
      {"", ""},
      {"AZaz09-._~", "AZaz09-._~"},
      {"!raum:example.org", "%21raum%3Aexample.org"},
      {"$event/../x", "%24event%2F..%2Fx"},
      {"a b+c?d#e&f=g%", "a%20b%2Bc%3Fd%23e%26f%3Dg%25"},
      {"ü", "%C3%BC"},
      {std::string("\0\n\xff", 3), "%00%0A%FF"},
  };
  for (const Case& c : cases) EXPECT_EQ(MatrixClient::escape(c.in), c.out) << c.in;
}

TEST(MatrixClientTransactionIds, UniqueAcrossThreadsAndClients) {
  auto http = std::make_shared<HttpClient>(std::vector<std::string>{});
  MatrixClient first(http, "http://127.0.0.1:1");
  MatrixClient second(http, "http://127.0.0.1:1");
  // Sized before the threads start, so no element moves while they run; each thread appends only
  // to its own list and needs no lock.
  std::vector<std::vector<std::string>> perThread(4);
  std::vector<std::thread> threads;
  for (std::size_t t = 0; t < perThread.size(); ++t) {
    // The index is captured by value because the loop goes on changing it. Odd threads use the
    // first client and even ones the second, so IDs are compared both within a client and between
    // clients.
    threads.emplace_back([&, t] {
      const MatrixClient& client = t % 2 ? first : second;
      for (int i = 0; i < 500; ++i) perThread[t].push_back(client.newTransactionId());
    });
  }
  for (std::thread& thread : threads) thread.join();
  std::set<std::string> all;
  for (const auto& ids : perThread)
    for (const std::string& id : ids) {
      EXPECT_EQ(id.rfind("diz", 0), 0u) << id;
      EXPECT_EQ(MatrixClient::escape(id), id) << "safe as a path segment";
      all.insert(id);
    }
  // The set drops duplicates, so 4 threads with 500 IDs each give 2000 only if no ID occurred
  // twice.
  EXPECT_EQ(all.size(), 2000u);
}

}  // namespace
}  // namespace diz::native::net
