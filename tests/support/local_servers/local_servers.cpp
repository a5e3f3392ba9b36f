#include "local_servers.h"

#include "app_state.h"
#include "endpoints.h"
#include "homeserver_link.h"
#include "loopback_server.h"

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <set>
#include <stdexcept>

namespace diz::testing {

namespace {

// A server behind the origin: the home server (plain HTTP on loopback) or the app server (HTTPS
// with its own CA).
httplib::Client backendClient(const std::string& baseUrl, const std::string& caPem = {}) {
  httplib::Client client(baseUrl);
  if (!caPem.empty()) {
    client.set_ca_cert_store(appserver::certificateStoreOf(caPem));
    client.enable_server_certificate_verification(true);
  }
  client.set_connection_timeout(std::chrono::seconds(5));
  // A sync's long poll waits up to its time-out before the home server answers.
  client.set_read_timeout(std::chrono::minutes(11));
  client.set_write_timeout(std::chrono::minutes(1));
  return client;
}

void forward(const std::string& baseUrl, const std::string& caPem, const httplib::Request& request,
             httplib::Response& response) {
  static const std::set<std::string> kHopHeaders{"host", "content-length", "connection", "accept-encoding",
                                                 "transfer-encoding"};
  httplib::Request out;
  out.method = request.method;
  out.path = request.target.empty() ? request.path : request.target;
  for (const auto& [name, value] : request.headers) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (kHopHeaders.count(lower) == 0) out.headers.emplace(name, value);
  }
  out.body = request.body;
  httplib::Client client = backendClient(baseUrl, caPem);
  const httplib::Result result = client.send(out);
  if (!result) {
    response.status = 502;
    response.set_content(R"({"errcode":"M_UNKNOWN","error":"server behind the origin unreachable"})",
                         "application/json");
    return;
  }
  response.status = result->status;
  for (const auto& [name, value] : result->headers) {
    std::string lower = name;
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (kHopHeaders.count(lower) == 0 && lower != "content-type" && lower != "content-encoding")
      response.set_header(name, value);
  }
  response.set_content(result->body, result->get_header_value("Content-Type"));
}

std::optional<std::string> whoAmI(const FakeHomeserver& homeserver, const std::string& token) {
  httplib::Client client = backendClient(homeserver.baseUrl());
  const httplib::Result result =
      client.Get("/_matrix/client/v3/account/whoami", {{"Authorization", "Bearer " + token}});
  if (!result || result->status != 200) return std::nullopt;
  const auto body = nlohmann::json::parse(result->body, nullptr, false);
  if (!body.is_object() || !body.contains("user_id") || !body["user_id"].is_string()) return std::nullopt;
  return body["user_id"].get<std::string>();
}

// The app server asks the home server by signing in once and ending that session again.
bool passwordMatches(const FakeHomeserver& homeserver, const std::string& userId, const std::string& password) {
  httplib::Client client = backendClient(homeserver.baseUrl());
  const nlohmann::json login{{"type", "m.login.password"},
                             {"identifier", {{"type", "m.id.user"}, {"user", userId}}},
                             {"password", password},
                             {"initial_device_display_name", "app server check"}};
  const httplib::Result result = client.Post("/_matrix/client/v3/login", login.dump(), "application/json");
  if (!result || result->status != 200) return false;
  const auto body = nlohmann::json::parse(result->body, nullptr, false);
  if (body.is_object() && body.contains("access_token") && body["access_token"].is_string()) {
    client.Post("/_matrix/client/v3/logout", {{"Authorization", "Bearer " + body["access_token"].get<std::string>()}},
                "{}", "application/json");
  }
  return true;
}

}  // namespace

LocalServers::LocalServers() : m_ca(TestCa::make()) {
  FakeHomeserverOptions options;
  options.tls = false;
  m_homeserver = std::make_unique<FakeHomeserver>(options);
  FakeHomeserver& homeserver = *m_homeserver;
  m_tools = std::make_unique<AccountToolsServer>(
      [&homeserver](const std::string& token) { return whoAmI(homeserver, token); },
      [&homeserver](const std::string& userId, const std::string& password) {
        return passwordMatches(homeserver, userId, password);
      });
  // The app server's login tokens (after a passkey or a registration) are the home server's JWTs.
  FakeAppServerOptions appOptions;
  homeserver.enableJwtLogin(appOptions.jwtSecret);
  // The app server resets an account's signing identity there as the server's administrator.
  homeserver.enableAdminToken(appOptions.homeserverAdminToken);
  AccountToolsServer& tools = *m_tools;
  appOptions.extraAreas.emplace_back([&tools](appserver::AppRouter& router) { tools.addTo(router); });
  // The calls' endpoints name the loopback media hub beside these servers.
  m_mediaHub = std::make_unique<MediaHub>();
  MediaHub& hub = *m_mediaHub;
  appOptions.extraAreas.emplace_back([&hub](appserver::AppRouter& router) {
    appserver::addCallEndpoints(
        router, appserver::MediaTokens{hub.url(), [&hub](const std::string& room, const std::string& identity) {
                                         return hub.issueToken(room, identity);
                                       }});
  });
  m_appServer = std::make_unique<FakeAppServer>(homeserver, appOptions);
  {
    // A key reset may be confirmed with the providers the account tools have linked.
    const std::lock_guard lock(m_appServer->state().mutex);
    m_appServer->state().linkedProviders = [&tools](const std::string& userId) { return tools.providersOf(userId); };
  }

  std::error_code error;
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("vynora_local_servers_" + std::to_string(reinterpret_cast<std::uintptr_t>(this)) +
                                     "_" + std::to_string(homeserver.port()));
  std::filesystem::create_directories(dir, error);
  if (error) throw std::runtime_error("no folder for the certificate: " + error.message());
  m_certDir = dir.string();
  std::string certPath;
  std::string keyPath;
  m_ca.writeServerFiles(m_certDir, &certPath, &keyPath);
  m_front = std::make_unique<LoopbackServer>(certPath, keyPath);
  // The long polls it passes on hold a worker each, as on the home server behind it.
  m_front->routes().new_task_queue = [] { return new httplib::ThreadPool(64); };
  m_front->routes().set_keep_alive_timeout(1);
  const std::string appBase = m_appServer->baseUrl();
  const std::string appCa = m_appServer->caPem();
  const auto toApp = [appBase, appCa](const httplib::Request& request, httplib::Response& response) {
    forward(appBase, appCa, request, response);
  };
  m_front->routes().Post("/_diz/.*", toApp);
  // Short links are resolved with a GET, the storage usage is asked with one.
  m_front->routes().Get("/_diz/s/resolve/.*", toApp);
  m_front->routes().Get("/_diz/storage/usage", toApp);
  // The theme manifest is the app server's too.
  m_front->routes().Get("/_themes/.*", toApp);
  m_front->routes().Post("/_livekit/.*", toApp);
  // The home server's TOTP extension is the app server's work here.
  m_front->routes().Get("/_matrix/client/v3/account/totp/.*", toApp);
  m_front->routes().Post("/_matrix/client/v3/account/totp/.*", toApp);
  const std::string homeBase = homeserver.baseUrl();
  const auto pass = [homeBase](const httplib::Request& request, httplib::Response& response) {
    forward(homeBase, {}, request, response);
  };
  // The TOTP extension guards the password login of an account that switched it on: without
  // "totp_code" it asks for one, a wrong one it refuses, both before the home server sees the
  // password; the code is taken out of what the home server gets.
  const std::string serverName = homeserver.serverName();
  m_front->routes().Post("/_matrix/client/v3/login", [homeBase, serverName, &tools](const httplib::Request& request,
                                                                                    httplib::Response& response) {
    nlohmann::json body = nlohmann::json::parse(request.body, nullptr, false);
    const bool password = body.is_object() && body.value("type", "") == "m.login.password" &&
                          body.contains("identifier") && body["identifier"].is_object() &&
                          body["identifier"].value("user", "") != "";
    if (!password) return forward(homeBase, {}, request, response);
    std::string userId = body["identifier"].value("user", "");
    if (userId.front() != '@') userId = "@" + userId + ":" + serverName;
    if (!tools.totpEnabled(userId)) return forward(homeBase, {}, request, response);
    const auto refuse = [&response](const char* errcode, const char* error) {
      response.status = 401;
      response.set_content(nlohmann::json{{"errcode", errcode}, {"error", error}}.dump(), "application/json");
    };
    if (!body.contains("totp_code") || !body["totp_code"].is_string())
      return refuse("M_TOTP_REQUIRED", "TOTP code required");
    if (!tools.acceptsTotpCode(userId, body["totp_code"].get<std::string>()))
      return refuse("M_TOTP_INVALID", "Invalid TOTP code");
    body.erase("totp_code");
    httplib::Request checked = request;
    checked.body = body.dump();
    forward(homeBase, {}, checked, response);
  });
  m_front->routes().Get(".*", pass);
  m_front->routes().Post(".*", pass);
  m_front->routes().Put(".*", pass);
  m_front->routes().Delete(".*", pass);
  m_front->routes().Options(".*", pass);
  m_front->start();
}

LocalServers::~LocalServers() {
  m_front.reset();
  std::error_code ignored;
  std::filesystem::remove_all(m_certDir, ignored);
}

std::string LocalServers::baseUrl() const { return m_front->base(); }

}  // namespace diz::testing
