/*
 * Finds the handler for a request, prepares an AppCall for it and turns its result or exception
 * into a reply. dispatch matches the route, parses the body, identifies the caller where the route
 * asks for it, and then runs the handler under state.mutex. Handlers may therefore use the state
 * without locking, but must not lock that mutex again. Errors thrown on the way become JSON
 * replies.
 */
#include "app_router.h"

#include "app_state.h"

#include <httplib.h>

namespace diz::testing::appserver {

std::optional<std::string> AppCall::header(const std::string& name) const {
  // httplib compares header names without case.
  if (!m_request.has_header(name.c_str())) return std::nullopt;
  return m_request.get_header_value(name.c_str());
}

const std::string& AppCall::path() const { return m_request.path; }

// Throws an AppError, which dispatch turns into a 400 reply, so handlers need no check of their
// own. An empty string is accepted.
std::string AppCall::requiredString(const char* key) const {
  const auto found = m_body.find(key);
  if (found == m_body.end() || !found->is_string()) {
    throw AppError(400, "M_BAD_JSON", std::string("Missing or invalid ") + key);
  }
  return found->get<std::string>();
}

// Tells an absent parameter, which gives none, from one sent with an empty value.
std::optional<std::string> AppCall::query(const std::string& name) const {
  if (!m_request.has_param(name)) return std::nullopt;
  return m_request.get_param_value(name);
}

void AppRouter::add(const std::string& method, const std::string& path, AppAccess access, Handler handler) {
  m_routes.push_back(Route{method, path, access, std::move(handler)});
}

AppReply AppRouter::dispatch(const httplib::Request& request, AppState& state) const {
  const Route* route = nullptr;
  for (const Route& candidate : m_routes) {
    const bool prefix = !candidate.path.empty() && candidate.path.back() == '*';
    const bool matches = prefix ? request.path.rfind(candidate.path.substr(0, candidate.path.size() - 1), 0) == 0
                                : candidate.path == request.path;
    if (matches && candidate.method == request.method) route = &candidate;
  }
  if (route == nullptr) {
    return AppReply::json(Json{{"errcode", "M_UNRECOGNIZED"}, {"error", "Unrecognized request"}}, 404);
  }
  Json body = Json::object();
  if (!request.body.empty()) {
    body = Json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
      return AppReply::json(Json{{"errcode", "M_NOT_JSON"}, {"error", "Content not JSON."}}, 400);
    }
  }
  AppCall call(request, std::move(body));
  try {
    if (route->access == AppAccess::SignedIn) {
      const std::string authorization = request.get_header_value("Authorization");
      const std::string prefix = "Bearer ";
      if (authorization.rfind(prefix, 0) != 0) throw AppError(401, "M_MISSING_TOKEN", "Missing access token");
      call.m_accessToken = authorization.substr(prefix.size());
      // Outside the lock: the home server may take its time.
      const auto user = state.homeserver.whoami(call.m_accessToken);
      if (!user) throw AppError(401, "M_UNKNOWN_TOKEN", "Unrecognised access token");
      call.m_userId = *user;
    }
    std::lock_guard lock(state.mutex);
    const auto client = call.header("X-DIZ-Client");
    const auto receipt = call.header("X-DIZ-Beleg");
    if (client && receipt) {
      const auto found = state.installations.find(*client);
      // Needs both headers, and the receipt must equal the one stored for that client. A mismatch
      // does not refuse the request; the handler decides what the flag means.
      call.m_proofValid = found != state.installations.end() && found->second == *receipt;
    }
    return route->handler(call, state);
  } catch (const AppError& error) {
    return AppReply::json(Json{{"errcode", error.errcode()}, {"error", error.what()}}, error.status());
  } catch (const std::exception& error) {
    // Also catches exceptions from the whoami call above, not just those from handlers.
    return AppReply::json(Json{{"errcode", "M_UNKNOWN"}, {"error", error.what()}}, 500);
  }
}

}  // namespace diz::testing::appserver
