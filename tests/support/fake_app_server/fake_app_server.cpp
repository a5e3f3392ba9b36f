/*
 * Runs an HTTPS server on its own thread that records incoming requests and answers them from the
 * queue of injected answers or, failing that, from the routes. The constructor builds the state,
 * fills the router and only then starts serving. Tests steer and inspect the server from their own
 * threads through the same state, under its mutex. Two condition variables link the sides: one
 * wakes tests that wait for requests, the other wakes requests held on a stalled path.
 */
#include "fake_app_server.h"

#include "app_router.h"
#include "app_state.h"
#include "endpoints.h"
#include "fake_homeserver.h"
#include "test_ca.h"
#include "tls_server.h"

#include <httplib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace diz::testing {
namespace {

using namespace appserver;

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

bool matches(const RecordedRequest& request, const std::string& method, const std::string& pathPrefix) {
  // The search may only match at position 0, which makes it a prefix test; an empty prefix matches
  // every path.
  return (method.empty() || request.method == method) && request.path.rfind(pathPrefix, 0) == 0;
}

void serveApp(AppState& state, const AppRouter& router, const httplib::Request& request, httplib::Response& response) {
  {
    // The lock ends with this block, so dispatch is called without it.
    std::unique_lock lock(state.mutex);
    RecordedRequest record{request.method, request.path, {}, request.body};
    // Names that differ only in case share one entry, and the last value wins.
    for (const auto& [name, value] : request.headers) record.headers[lower(name)] = value;
    // Recorded before an answer is chosen, so injected and stalled requests count too.
    state.requests.push_back(std::move(record));
    state.received.notify_all();
    // The oldest entry whose prefix fits is used: with "/_diz/" queued before "/_diz/login/begin",
    // a login request takes "/_diz/". This comes before the stall check, so an injected answer
    // goes out even for a stalled path.
    const auto injected = std::find_if(state.injected.begin(), state.injected.end(), [&](const InjectedAnswer& answer) {
      return request.path.rfind(answer.pathPrefix, 0) == 0;
    });
    if (injected != state.injected.end()) {
      response.status = injected->status;
      response.set_content(injected->body, "application/json");
      state.injected.erase(injected);
      return;
    }
    // A stalled path answers only once it is released (or the server stops).
    state.stallsReleased.wait(lock, [&] { return state.stopping || state.stalledPaths.count(request.path) == 0; });
    // The wait gives up the mutex while it sleeps, so other requests and release() can proceed. A
    // request let go by the shutdown ends here and reaches no route.
    if (state.stopping) return;
  }
  AppReply reply = router.dispatch(request, state);
  response.status = reply.status;
  for (const auto& [name, value] : reply.headers) response.set_header(name, value);
  if (reply.rawBody) {
    // The body is assigned directly because set_content would always add a Content-Type header.
    response.body = *reply.rawBody;
    if (!reply.contentType.empty()) response.set_header("Content-Type", reply.contentType);
    return;
  }
  response.set_content(reply.body.dump(), reply.contentType);
}

}  // namespace

FakeAppServer::FakeAppServer(const FakeHomeserver& homeserver, const FakeAppServerOptions& options)
    : m_state(
          std::make_unique<AppState>(HomeserverLink(homeserver.baseUrl(), homeserver.caPem(), homeserver.adminToken()),
                                     options.jwtSecret, homeserver.serverName())),
      m_router(std::make_unique<AppRouter>()) {
  m_state->homeserverAdminToken = options.homeserverAdminToken;
  addInstallationEndpoints(*m_router);
  addPasskeyLoginEndpoints(*m_router);
  addRegisterEndpoints(*m_router);
  addSocialEndpoints(*m_router);
  addPeopleEndpoints(*m_router);
  addThemeEndpoints(*m_router);
  addStickerEndpoints(*m_router);
  addStorageEndpoints(*m_router);
  addKeyResetEndpoints(*m_router);
  addShortLinkEndpoints(*m_router);
  for (const auto& area : options.extraAreas) area(*m_router);

  const TestCa ca = TestCa::make();
  m_caPem = ca.caPem();
  m_http = makeTlsServer(ca, "FakeAppServer");
  m_http->set_keep_alive_timeout(1);
  const auto handler = [this](const httplib::Request& request, httplib::Response& response) {
    // httplib picks a response's compression by this header; without it bodies go out as written.
    // It is removed before recording, so recorded requests lack it.
    const_cast<httplib::Request&>(request).headers.erase("Accept-Encoding");
    serveApp(*m_state, *m_router, request, response);
  };
  // The catch-all pattern leaves the routing to AppRouter, so requests for unknown paths are
  // recorded as well.
  m_http->Get(".*", handler);
  m_http->Post(".*", handler);
  m_http->Put(".*", handler);
  m_http->Delete(".*", handler);
  // Serving starts last, because the handlers read the router without a lock and its routes must
  // be complete by then.
  m_port = serveOnLoopback(*m_http, m_thread, "FakeAppServer");
}

FakeAppServer::~FakeAppServer() {
  {
    std::lock_guard lock(m_state->mutex);
    // Set and announced before the stop and the join: a request asleep on a stalled path would
    // otherwise keep its worker, and the join would not return.
    m_state->stopping = true;
  }
  m_state->stallsReleased.notify_all();
  m_http->stop();
  if (m_thread.joinable()) m_thread.join();
}

std::string FakeAppServer::baseUrl() const { return "https://127.0.0.1:" + std::to_string(m_port); }

std::string FakeAppServer::rpId() const { return m_state->rpId; }
std::string FakeAppServer::origin() const { return m_state->origin; }

void FakeAppServer::answerNext(const std::string& pathPrefix, int status, const std::string& body, int count) {
  std::lock_guard lock(m_state->mutex);
  // Each entry serves one request, so a count of 3 queues three; zero queues none.
  for (int i = 0; i < count; ++i) m_state->injected.push_back(InjectedAnswer{pathPrefix, status, body, {}});
}

void FakeAppServer::stall(const std::string& path) {
  std::lock_guard lock(m_state->mutex);
  m_state->stalledPaths.insert(path);
}

void FakeAppServer::release(const std::string& path) {
  {
    std::lock_guard lock(m_state->mutex);
    m_state->stalledPaths.erase(path);
  }
  // Wakes all waiters, since they may wait for different paths and each checks its own again.
  m_state->stallsReleased.notify_all();
}

std::vector<RecordedRequest> FakeAppServer::requests(const std::string& method, const std::string& pathPrefix) const {
  std::lock_guard lock(m_state->mutex);
  std::vector<RecordedRequest> out;
  for (const RecordedRequest& request : m_state->requests) {
    if (matches(request, method, pathPrefix)) out.push_back(request);
  }
  return out;
}

int FakeAppServer::requestCount(const std::string& method, const std::string& pathPrefix) const {
  return static_cast<int>(requests(method, pathPrefix).size());
}

bool FakeAppServer::awaitRequests(const std::string& method, const std::string& pathPrefix, int count,
                                  std::chrono::milliseconds limit) const {
  std::unique_lock lock(m_state->mutex);
  // The condition is checked before the first sleep, and requests from before this call count:
  // with one already recorded, a count of 2 needs one more. It counts in place because
  // requestCount would lock the mutex a second time.
  return m_state->received.wait_for(lock, limit, [&] {
    return std::count_if(m_state->requests.begin(), m_state->requests.end(),
                         [&](const RecordedRequest& request) { return matches(request, method, pathPrefix); }) >= count;
  });
}

}  // namespace diz::testing
