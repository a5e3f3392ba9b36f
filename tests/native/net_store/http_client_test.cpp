/*
 * Runs the HTTP client against real servers on the loopback interface, over TLS with certificate
 * authorities made for the test and over plain HTTP. Routes are registered before a server starts,
 * and the answers let a test see what happened on the other side: which connection carried a
 * request, whether its TLS session was resumed, how often a route was hit. Failures are caught as
 * TransportError and judged mostly by their kind. The later tests check limits, aborts, redirects
 * and headers, partly with several requests on one connection to show that settings do not carry
 * over.
 */
#include "net/http_client.h"

#include "loopback_server.h"
#include "temp_dir.h"
#include "test_ca.h"

#include <gtest/gtest.h>
#include <openssl/ssl.h>

#include <cstdlib>
#include <functional>
#include <mutex>
#include <optional>
#include <set>
#include <thread>
#include <vector>

namespace diz::native::net {
namespace {

using diz::testing::LoopbackServer;
using diz::testing::TempDir;
using diz::testing::TestCa;
using namespace std::chrono_literals;

// Returns a copy of the error, so a test can look at both kind and text. An exception of another
// type passes through.
TransportError transportErrorOf(const HttpClient& client, const HttpRequest& request) {
  try {
    client.perform(request);
  } catch (const TransportError& error) {
    return error;
  }
  ADD_FAILURE() << "no TransportError for " << request.url;
  // Reached when the request unexpectedly succeeded. The test has already failed by then, and no
  // test here expects the kind Other.
  return TransportError(TransportFailure::Other, "");
}

HttpRequest get(const std::string& url) {
  HttpRequest request;
  request.url = url;
  // Long enough for a loopback answer, yet it ends a test that would otherwise hang. Tests about
  // time set their own value.
  request.timeout = 10s;
  return request;
}

// A TLS server whose certificate comes from `serverCa`, with "/hello" and what moreRoutes adds.
class TlsServer {
 public:
  explicit TlsServer(const TestCa& serverCa, const std::function<void(httplib::Server&)>& moreRoutes = {}) {
    std::string cert;
    std::string key;
    // Writes certificate and key into m_dir and hands back their paths. The folder is declared
    // before the server, so it is destroyed after it.
    serverCa.writeServerFiles(m_dir.path(), &cert, &key);
    m_server = std::make_unique<LoopbackServer>(cert, key);
    m_server->routes().Get(
        "/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hallo", "text/plain"); });
    // The default is an empty function, and calling that would throw.
    if (moreRoutes) moreRoutes(m_server->routes());
    m_server->start();
  }
  LoopbackServer& server() { return *m_server; }

 private:
  TempDir m_dir;
  std::unique_ptr<LoopbackServer> m_server;
};

TEST(HttpClientTls, TrustsTheGivenRoot) {
  const TestCa ca = TestCa::make();
  TlsServer tls(ca);
  HttpClient client({ca.caPem()});
  // The certificate has to be valid for the address as well as for the name, since the client
  // compares it with the host in the URL.
  for (const std::string host : {"127.0.0.1", "localhost"}) {
    const HttpResponse response = client.perform(get(tls.server().base(host) + "/hello"));
    EXPECT_EQ(response.status, 200) << host;
    EXPECT_EQ(response.body, "hallo") << host;
    EXPECT_EQ(response.contentType, "text/plain") << host;
  }
}

TEST(HttpClientTls, RefusesAServerOfAnotherCa) {
  const TestCa trusted = TestCa::make();
  // Made the same way as the trusted one, so the missing trust is what sets the two apart.
  const TestCa foreign = TestCa::make();
  TlsServer tls(foreign);
  HttpClient client({trusted.caPem()});
  const TransportError error = transportErrorOf(client, get(tls.server().base() + "/hello"));
  EXPECT_EQ(error.kind(), TransportFailure::Tls);
  // Finding the text at position 0 means that the message starts with it; what follows may vary.
  EXPECT_EQ(std::string(error.what()).rfind("Netzwerkfehler", 0), 0u) << error.what();
}

// OpenSSL's default locations follow SSL_CERT_FILE / SSL_CERT_DIR; pointing them at the
// server's CA shows that nothing but the given roots is consulted.
TEST(HttpClientTls, IgnoresTheSystemStore) {
  const TestCa trusted = TestCa::make();
  const TestCa foreign = TestCa::make();
  TlsServer tls(foreign);
  TempDir store;
  const std::string foreignFile = foreign.writeCaFile(store.path());
  ::setenv("SSL_CERT_FILE", foreignFile.c_str(), 1);
  ::setenv("SSL_CERT_DIR", store.path().c_str(), 1);
  // Created after the variables are set, so it would be affected whether the locations are read
  // when the client is made or during the request.
  HttpClient client({trusted.caPem()});
  const TransportError error = transportErrorOf(client, get(tls.server().base() + "/hello"));
  ::unsetenv("SSL_CERT_FILE");
  ::unsetenv("SSL_CERT_DIR");
  // Checked after the variables are removed again, so a failure here does not leave them set for
  // later tests.
  EXPECT_EQ(error.kind(), TransportFailure::Tls) << error.what();
}

// A TLS server that tells each request which connection it came over and whether that
// connection resumed an earlier TLS session; "/close" ends its connection after answering.
class ConnectionReportingServer {
 public:
  explicit ConnectionReportingServer(const TestCa& ca) : m_tls(ca, &addRoutes) {}
  std::string url(const std::string& path) { return m_tls.server().base() + path; }

 private:
  static void addRoutes(httplib::Server& routes) {
    // As a home server's proxy does; httplib's own default ends a connection after 5 requests.
    routes.set_keep_alive_max_count(1000);
    // The client's port as the server sees it identifies the connection: two requests with the
    // same port came over the same one.
    routes.Get("/port", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::to_string(req.remote_port), "text/plain");
    });
    routes.Get("/resumed", [](const httplib::Request& req, httplib::Response& res) {
      // A request without TLS has no SSL object, so that is checked before asking OpenSSL about
      // the session.
      res.set_content(req.ssl && SSL_session_reused(const_cast<SSL*>(req.ssl)) ? "ja" : "nein", "text/plain");
    });
    routes.Get("/close", [](const httplib::Request&, httplib::Response& res) {
      // Announces the end of the connection, so the client's next request has to open a new one.
      res.set_header("Connection", "close");
      res.set_content("tschüss", "text/plain");
    });
  }

  TlsServer m_tls;
};

// The set drops repeats, so its size is the number of different connections: 10 requests over one
// connection leave one entry.
std::set<std::string> portsOf(const HttpClient& client, ConnectionReportingServer& server, int requests) {
  std::set<std::string> ports;
  for (int k = 0; k < requests; ++k) {
    const HttpResponse response = client.perform(get(server.url("/port")));
    EXPECT_EQ(response.status, 200);
    ports.insert(response.body);
  }
  return ports;
}

TEST(HttpClientReuse, RequestsOneAfterTheOtherShareOneConnectionPerClient) {
  const TestCa ca = TestCa::make();
  ConnectionReportingServer server(ca);
  const HttpClient first({ca.caPem()});
  const HttpClient second({ca.caPem()});
  const std::set<std::string> firstPorts = portsOf(first, server, 10);
  const std::set<std::string> secondPorts = portsOf(second, server, 10);
  EXPECT_EQ(firstPorts.size(), 1u);
  EXPECT_EQ(secondPorts.size(), 1u);
  EXPECT_NE(firstPorts, secondPorts) << "each client keeps its own connections";
}

TEST(HttpClientReuse, ANewConnectionResumesTheClientsTlsSession) {
  const TestCa ca = TestCa::make();
  ConnectionReportingServer server(ca);
  const HttpClient client({ca.caPem()});
  // A new client has no session to offer yet, so the server reports "nein".
  EXPECT_EQ(client.perform(get(server.url("/resumed"))).body, "nein") << "the first handshake is a full one";
  EXPECT_EQ(client.perform(get(server.url("/close"))).status, 200);
  // The connection is new because of "/close", but the session from the earlier handshake is
  // offered again and the server accepts it.
  EXPECT_EQ(client.perform(get(server.url("/resumed"))).body, "ja");
  // Has the same roots and talks to the same server, so a resumed session here could come only
  // from sharing between clients.
  const HttpClient other({ca.caPem()});
  EXPECT_EQ(other.perform(get(server.url("/resumed"))).body, "nein") << "sessions stay with their client";
}

TEST(HttpClientReuse, ParallelRequestsOfOneClientEachGetTheirOwnAnswer) {
  const TestCa ca = TestCa::make();
  ConnectionReportingServer server(ca);
  const HttpClient client({ca.caPem()});
  constexpr int kThreads = 6;
  constexpr int kEach = 15;
  std::mutex mutex;
  std::set<std::string> ports;
  int answered = 0;
  std::vector<std::thread> threads;
  threads.reserve(kThreads);
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&] {
      for (int k = 0; k < kEach; ++k) {
        const HttpResponse response = client.perform(get(server.url("/port")));
        // Taken after the answer has arrived: the requests themselves overlap, and the lock
        // protects just the shared counters.
        std::lock_guard lock(mutex);
        // Adds 1 for a good answer and 0 otherwise, so a failed one shows in the total of 90.
        answered += response.status == 200 && !response.body.empty();
        ports.insert(response.body);
      }
    });
  }
  for (std::thread& t : threads) t.join();
  EXPECT_EQ(answered, kThreads * kEach);
  // At most 6 transfers run at a time, so 6 connections are enough for 90 requests. Fewer are
  // fine, if a thread takes over one that is idle.
  EXPECT_LE(ports.size(), static_cast<std::size_t>(kThreads)) << "a connection is reused once its transfer ended";
}

TEST(HttpClientTls, WithoutRootsHttpsFailsBeforeConnecting) {
  HttpClient client({});
  // Nothing listens on the port: a connect attempt would fail as Connect, not Tls.
  const TransportError error = transportErrorOf(client, get("https://127.0.0.1:1/x"));
  EXPECT_EQ(error.kind(), TransportFailure::Tls) << error.what();
}

// A plain HTTP server with one route per behaviour under test, and a client without any roots,
// since no TLS is involved.
class HttpClientPlain : public ::testing::Test {
 protected:
  void SetUp() override {
    m_server.routes().Get(
        "/hello", [](const httplib::Request&, httplib::Response& res) { res.set_content("hallo", "text/plain"); });
    m_server.routes().Get("/slow", [this](const httplib::Request&, httplib::Response& res) {
      // Holds the answer far longer than the tests are willing to wait, so an early return is due
      // to the client's time limit or abort.
      m_server.holdUntilReleased(30s);
      res.set_content("spät", "text/plain");
    });
    m_server.routes().Get("/bytes", [](const httplib::Request& req, httplib::Response& res) {
      const std::size_t size = std::stoul(req.get_param_value("n"));
      // With chunks the size is not announced and the client learns it as data arrives; the other
      // branch sends a Content-Length. The cap has to work for both.
      if (req.has_param("chunked")) {
        res.set_chunked_content_provider("application/octet-stream", [size](std::size_t, httplib::DataSink& sink) {
          // A quarter plus one byte, so that the body comes in several pieces: for 1001 these are
          // 251, 251, 251 and 248.
          const std::string chunk(size / 4 + 1, 'x');
          std::size_t left = size;
          while (left > 0) {
            const std::size_t n = std::min(left, chunk.size());
            // The write fails when the client has hung up, as it may do once its cap is passed.
            if (!sink.write(chunk.data(), n)) return false;
            left -= n;
          }
          sink.done();
          return true;
        });
      } else {
        res.set_content(std::string(size, 'x'), "application/octet-stream");
      }
    });
    m_server.routes().Post("/upload", [](const httplib::Request& req, httplib::Response& res) {
      res.set_content(std::to_string(req.body.size()), "text/plain");
    });
    m_server.routes().Get("/same", [this](const httplib::Request&, httplib::Response& res) {
      res.set_redirect(m_server.base() + "/hello");
    });
    m_server.routes().Get("/limited", [](const httplib::Request&, httplib::Response& res) {
      res.status = 429;
      res.set_header("Retry-After", "7");
      res.set_header("X-Leer", "");
      res.set_content("{}", "application/json");
    });
    m_server.routes().Get("/elsewhere", [this](const httplib::Request&, httplib::Response& res) {
      // The same server and port under a different host name, which is what the client has to
      // notice.
      res.set_redirect(m_server.base("localhost") + "/hello");
    });
    m_server.routes().Get("/count", [this](const httplib::Request&, httplib::Response& res) {
      ++m_hits;
      res.set_content("ok", "text/plain");
    });
    // Comes last, after the routes are in place.
    m_server.start();
  }

  LoopbackServer m_server;
  HttpClient m_client{{}};
  // Atomic because the handlers run on the server's threads while the test reads it.
  std::atomic<int> m_hits{0};
};

TEST_F(HttpClientPlain, LoopbackHttpWorks) {
  const HttpResponse response = m_client.perform(get(m_server.base() + "/hello"));
  EXPECT_EQ(response.status, 200);
  EXPECT_EQ(response.body, "hallo");
}

TEST_F(HttpClientPlain, AnswersTheFinalAnswersHeaders) {
  const HttpResponse limited = m_client.perform(get(m_server.base() + "/limited"));
  EXPECT_EQ(limited.status, 429);
  EXPECT_EQ(limited.header("Retry-After"), "7");
  // Header names are compared without regard to case, as HTTP demands.
  EXPECT_EQ(limited.header("retry-after"), "7");
  EXPECT_EQ(limited.header("Content-Type"), "application/json");
  // A header that was not sent reads as an empty string and is not an error.
  EXPECT_EQ(limited.header("X-Fehlt"), "");
  // After a redirect only the last answer's lines are there.
  const HttpResponse redirected = m_client.perform(get(m_server.base() + "/same"));
  EXPECT_EQ(redirected.body, "hallo");
  // The redirect itself carried a Location; seeing it here would mean that the headers of both
  // answers were mixed.
  EXPECT_EQ(redirected.header("Location"), "");
  EXPECT_EQ(redirected.header("Content-Type"), "text/plain");
}

TEST_F(HttpClientPlain, PlainHttpOnlyToLoopback) {
  struct Case {
    std::string url;
    bool loopback;
  };
  // The host has to be loopback as a whole: 127.0.0.1.example.org merely starts like it and is an
  // ordinary name. The whole 127 range, ::1 and localhost in any case are let through, while the
  // IPv4 address wrapped in IPv6 is refused, as is a scheme other than HTTP.
  const Case cases[] = {
      {"http://example.org/x", false},
      {"http://10.0.0.1/x", false},
      {"http://192.168.1.1:8008/x", false},
      {"http://localhost.example.org/x", false},
      {"http://127.0.0.1.example.org/x", false},
      {"http://[::ffff:127.0.0.1]/x", false},
      {"ftp://127.0.0.1/x", false},
      {"http://127.0.0.1:1/x", true},
      {"http://127.8.9.10:1/x", true},
      {"http://LOCALHOST:1/x", true},
      {"http://[::1]:1/x", true},
  };
  for (const Case& c : cases) {
    const TransportError error = transportErrorOf(m_client, get(c.url));
    if (c.loopback) {
      // Let through: nothing listens, so the connect itself fails.
      EXPECT_NE(error.kind(), TransportFailure::Refused) << c.url << ": " << error.what();
    } else {
      EXPECT_EQ(error.kind(), TransportFailure::Refused) << c.url << ": " << error.what();
    }
    EXPECT_EQ(std::string(error.what()).rfind("Netzwerkfehler", 0), 0u) << error.what();
  }
}

TEST_F(HttpClientPlain, TimeOutEndsASilentServer) {
  HttpRequest request = get(m_server.base() + "/slow");
  // Far below the 30 s for which the route holds its answer, so the limit has to end the request.
  request.timeout = 300ms;
  const auto started = std::chrono::steady_clock::now();
  const TransportError error = transportErrorOf(m_client, request);
  EXPECT_EQ(error.kind(), TransportFailure::Timeout);
  EXPECT_NE(std::string(error.what()).find("Zeitüberschreitung"), std::string::npos) << error.what();
  // A generous bound that tolerates a slow machine but still tells the time limit from the
  // server's own delay.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

TEST_F(HttpClientPlain, AbortFromAnotherThreadEndsTheRequest) {
  std::atomic<bool> abort{false};
  HttpRequest request = get(m_server.base() + "/slow");
  // Longer than the server's 30 s, so the time limit cannot be what ends this request.
  request.timeout = 60s;
  // The request keeps a pointer, so the flag has to outlive it; it is declared first for that
  // reason.
  request.abort = &abort;
  std::thread aborter([&abort] {
    // Gives the request time to reach the waiting server, so that the abort hits a transfer
    // already under way.
    std::this_thread::sleep_for(200ms);
    abort = true;
  });
  const auto started = std::chrono::steady_clock::now();
  const TransportError error = transportErrorOf(m_client, request);
  // Joined before the checks, since destroying a thread that is still joinable would end the
  // program.
  aborter.join();
  EXPECT_EQ(error.kind(), TransportFailure::Aborted) << error.what();
  // The server holds the answer for 30 s; the abort must not wait for it.
  EXPECT_LT(std::chrono::steady_clock::now() - started, 10s);
}

TEST_F(HttpClientPlain, AbortSetBeforehandSendsNothing) {
  std::atomic<bool> abort{true};
  HttpRequest request = get(m_server.base() + "/count");
  request.abort = &abort;
  EXPECT_EQ(transportErrorOf(m_client, request).kind(), TransportFailure::Aborted);
  // The counter shows that the request did not reach the server at all.
  EXPECT_EQ(m_hits.load(), 0);
}

TEST_F(HttpClientPlain, ResponseSizeCap) {
  struct Case {
    std::string query;
    bool tooLarge;
  };
  // The cap is inclusive: 1000 bytes pass and 1001 fail, with and without chunks. The large sizes
  // exceed it by a wide margin.
  const Case cases[] = {
      {"n=1000", false},           {"n=1001", true},           {"n=100000", true},
      {"n=1000&chunked=1", false}, {"n=1001&chunked=1", true}, {"n=100000&chunked=1", true},
  };
  for (const Case& c : cases) {
    HttpRequest request = get(m_server.base() + "/bytes?" + c.query);
    request.maxResponseBytes = 1000;
    if (c.tooLarge) {
      EXPECT_EQ(transportErrorOf(m_client, request).kind(), TransportFailure::TooLarge) << c.query;
    } else {
      EXPECT_EQ(m_client.perform(request).body.size(), 1000u) << c.query;
    }
  }
}

// Requests one after the other go over the same connection: what one asked (a size cap, a
// time limit) must not stay with the connection for the next, nor a failure spoil it.
TEST_F(HttpClientPlain, EachRequestOnAReusedConnectionKeepsItsOwnLimits) {
  struct Step {
    std::string path;
    std::size_t maxBytes;
    std::chrono::milliseconds timeout;
    // Empty for a step that has to succeed; otherwise the kind of failure expected.
    std::optional<TransportFailure> failure;
    std::size_t bodySize;
  };
  // The order matters. The same 5000 bytes fail under a cap of 1000 and then pass under the
  // default, so the cap was not kept. After the 300 ms timeout come requests with 10 s again, and
  // the last one repeats the first to show that the client still works.
  const Step steps[] = {
      {"/hello", kDefaultMaxResponseBytes, 10s, std::nullopt, 5},
      {"/bytes?n=5000", 1000, 10s, TransportFailure::TooLarge, 0},
      {"/bytes?n=5000", kDefaultMaxResponseBytes, 10s, std::nullopt, 5000},
      {"/slow", kDefaultMaxResponseBytes, 300ms, TransportFailure::Timeout, 0},
      {"/bytes?n=2000", 2000, 10s, std::nullopt, 2000},
      {"/bytes?n=2001", 2000, 10s, TransportFailure::TooLarge, 0},
      {"/hello", kDefaultMaxResponseBytes, 10s, std::nullopt, 5},
  };
  for (const Step& step : steps) {
    HttpRequest request = get(m_server.base() + step.path);
    request.maxResponseBytes = step.maxBytes;
    request.timeout = step.timeout;
    if (step.failure) {
      EXPECT_EQ(transportErrorOf(m_client, request).kind(), *step.failure) << step.path;
    } else {
      const HttpResponse response = m_client.perform(request);
      EXPECT_EQ(response.status, 200) << step.path;
      EXPECT_EQ(response.body.size(), step.bodySize) << step.path;
    }
  }
}

TEST_F(HttpClientPlain, ReportsUploadProgress) {
  HttpRequest request = get(m_server.base() + "/upload");
  request.method = "POST";
  // 3 << 20 is 3,145,728 bytes, large enough for the upload to be sent in more than one piece.
  request.body = std::string(3 << 20, 'u');
  request.headers = {"Content-Type: application/octet-stream"};
  std::vector<std::pair<std::uint64_t, std::uint64_t>> reports;
  request.onUploadProgress = [&reports](std::uint64_t sent, std::uint64_t total) { reports.emplace_back(sent, total); };
  const HttpResponse response = m_client.perform(request);
  // The route answers with the number of bytes it received, which shows that the whole body
  // arrived.
  EXPECT_EQ(response.body, std::to_string(request.body.size()));
  ASSERT_FALSE(reports.empty());
  // The count may stay the same from one report to the next but must not go back.
  for (std::size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].first, reports[i - 1].first);
  // The last report has to be the complete one, so that a progress display ends at 100 percent.
  EXPECT_EQ(reports.back().first, request.body.size());
  EXPECT_EQ(reports.back().second, request.body.size());
}

TEST_F(HttpClientPlain, FollowsRedirectsOnlyOnTheSameServer) {
  EXPECT_EQ(m_client.perform(get(m_server.base() + "/same")).body, "hallo");
  // The target would answer, but under another host name. The client reports this as Refused and
  // does not hand back the redirect.
  EXPECT_EQ(transportErrorOf(m_client, get(m_server.base() + "/elsewhere")).kind(), TransportFailure::Refused);
}

TEST_F(HttpClientPlain, RefusesHeaderLineBreaks) {
  HttpRequest request = get(m_server.base() + "/count");
  // Sent as it stands, the line break would end the first header and make the rest a second one.
  // The client has to reject the request as a whole.
  request.headers = {"X-Test: a\r\nX-Injected: b"};
  EXPECT_EQ(transportErrorOf(m_client, request).kind(), TransportFailure::Refused);
  // Refused before sending: the route was not reached, not even without the offending header.
  EXPECT_EQ(m_hits.load(), 0);
}

}  // namespace
}  // namespace diz::native::net
