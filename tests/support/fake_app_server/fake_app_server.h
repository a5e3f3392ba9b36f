// An in-process app server for tests: the maker's account endpoints under "/_diz/" next to a
// FakeHomeserver, over HTTPS with its own test CA on 127.0.0.1 and a free port. It asks the home
// server for every access token it is shown (whoami) and issues login tokens for the home
// server's JWT login (the shared secret of FakeHomeserverOptions::jwtSecret). Passkeys are
// verified as WebAuthn prescribes (ES256 signatures, client data, authenticator data).
//
// Areas register their routes in files of their own (installation_endpoints.cpp, ...): a
// function add<Area>Endpoints(AppRouter&) that the constructor calls.
#pragma once

#include <nlohmann/json.hpp>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace httplib {
class Server;
}

namespace diz::testing {

class FakeHomeserver;

namespace appserver {
struct AppState;
class AppRouter;
struct RecordedRequest;
}  // namespace appserver

struct FakeAppServerOptions {
  // Must equal the home server's FakeHomeserverOptions::jwtSecret.
  std::string jwtSecret = "vynora-test-jwt-secret";
  // Further areas, added after the built-in ones (a test's own routes).
  std::vector<std::function<void(appserver::AppRouter&)>> extraAreas;
  // The home server's administrator token (FakeHomeserver::enableAdminToken), for the resets the
  // app server makes there.
  std::string homeserverAdminToken = "vynora-test-admin-token";
};

class FakeAppServer {
 public:
  FakeAppServer(const FakeHomeserver& homeserver, const FakeAppServerOptions& options = {});
  ~FakeAppServer();
  FakeAppServer(const FakeAppServer&) = delete;
  FakeAppServer& operator=(const FakeAppServer&) = delete;

  std::string baseUrl() const;
  // The CA that signed this server's certificate.
  std::string caPem() const { return m_caPem; }
  // The relying party id and origin the passkeys are bound to.
  std::string rpId() const;
  std::string origin() const;

  // The next `count` requests whose path starts with pathPrefix get this answer instead.
  void answerNext(const std::string& pathPrefix, int status, const std::string& body, int count = 1);
  // Requests for exactly this path get no answer until it is released (a server that hangs).
  void stall(const std::string& path);
  void release(const std::string& path);
  // Requests received so far with this method ("" for any) and path prefix, in order.
  std::vector<appserver::RecordedRequest> requests(const std::string& method, const std::string& pathPrefix) const;
  int requestCount(const std::string& method, const std::string& pathPrefix) const;
  bool awaitRequests(const std::string& method, const std::string& pathPrefix, int count,
                     std::chrono::milliseconds limit = std::chrono::seconds(10)) const;

  // Direct access for tests and areas' controls; take state().mutex around any use.
  appserver::AppState& state() { return *m_state; }

 private:
  std::unique_ptr<appserver::AppState> m_state;
  std::unique_ptr<appserver::AppRouter> m_router;
  std::unique_ptr<httplib::Server> m_http;
  std::thread m_thread;
  std::string m_caPem;
  int m_port = 0;
};

}  // namespace diz::testing
