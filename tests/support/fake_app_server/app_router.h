// The app server's route table: method + exact path → handler, one file per area adding its
// routes (installation_endpoints.cpp, passkey_login_endpoints.cpp, ...). A handler runs with the
// server's lock held; a route for signed-in users has its caller's access token checked with the
// home server (whoami) before the lock is taken, as a real app server asks the home server.
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
struct Request;
}

namespace diz::testing::appserver {

using Json = nlohmann::ordered_json;

// A refusal: the status and the Matrix-style error body {"errcode","error"}.
class AppError : public std::runtime_error {
 public:
  AppError(int status, std::string errcode, const std::string& message)
      : std::runtime_error(message), m_status(status), m_errcode(std::move(errcode)) {}
  int status() const { return m_status; }
  const std::string& errcode() const { return m_errcode; }

 private:
  int m_status;
  std::string m_errcode;
};

struct AppReply {
  int status = 200;
  Json body = Json::object();
  std::map<std::string, std::string> headers;
  // Bytes sent in place of the JSON body, and the content type (empty: none is sent).
  std::optional<std::string> rawBody;
  std::string contentType = "application/json";

  static AppReply json(Json body, int status = 200) {
    return AppReply{status, std::move(body), {}, std::nullopt, "application/json"};
  }
};

enum class AppAccess { Anyone, SignedIn };

class AppCall {
 public:
  AppCall(const httplib::Request& request, Json body) : m_request(request), m_body(std::move(body)) {}

  // The JSON body; an empty object when there was none.
  const Json& body() const { return m_body; }
  // A request header (name compared without case), none when absent.
  std::optional<std::string> header(const std::string& name) const;
  // The signed-in caller's full user id (AppAccess::SignedIn routes only; empty otherwise).
  const std::string& userId() const { return m_userId; }
  const std::string& accessToken() const { return m_accessToken; }
  // The installation's proof headers named a registered client with its receipt.
  bool proofValid() const { return m_proofValid; }

  // The request's path, percent-decoded.
  const std::string& path() const;
  // A text member of the body, else 400 M_BAD_JSON.
  std::string requiredString(const char* key) const;
  // A query parameter, decoded; none when absent.
  std::optional<std::string> query(const std::string& name) const;

 private:
  friend class AppRouter;
  const httplib::Request& m_request;
  Json m_body;
  std::string m_userId;
  std::string m_accessToken;
  bool m_proofValid = false;
};

struct AppState;

class AppRouter {
 public:
  using Handler = std::function<AppReply(AppCall&, AppState&)>;

  // A path ending in "*" takes every path that begins with what comes before it.
  void add(const std::string& method, const std::string& path, AppAccess access, Handler handler);

  // Never throws: an AppError becomes its answer, anything else 500 M_UNKNOWN.
  AppReply dispatch(const httplib::Request& request, AppState& state) const;

 private:
  struct Route {
    std::string method;
    std::string path;
    AppAccess access;
    Handler handler;
  };
  std::vector<Route> m_routes;
};

}  // namespace diz::testing::appserver
