/*
 * Turns a request target into decoded path segments, finds the first registered route that fits
 * them, and runs its handler. Patterns and targets go through the same split(), so both sides are
 * compared segment by segment. A signed-in route has its caller resolved from the access token
 * before the handler sees the call. Errors thrown on the way, by the token check or by the
 * handler, become JSON error replies in dispatch().
 */
#include "router.h"

#include "matrix_error.h"

namespace diz::testing::homeserver {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::string percentDecode(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // An escape needs two characters after the '%'. A cut-off or non-hex one is copied as it
    // stands: "%41" gives "A", while "%4" and "%zz" stay unchanged.
    if (text[i] == '%' && i + 2 < text.size()) {
      const int high = hexValue(text[i + 1]);
      const int low = hexValue(text[i + 2]);
      if (high >= 0 && low >= 0) {
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
        continue;
      }
    }
    out.push_back(text[i]);
  }
  return out;
}

// The path must not be empty, because substr(1) would throw. "/a/b/" gives "a", "b" and "", and
// "/" gives one empty segment.
std::vector<std::string> split(const std::string& path) {
  std::vector<std::string> out;
  std::size_t start = 1;  // paths start with '/'
  while (true) {
    const std::size_t slash = path.find('/', start);
    out.push_back(path.substr(start, slash == std::string::npos ? std::string::npos : slash - start));
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return out;
}

}  // namespace

std::vector<std::string> Router::segments(const std::string& target) {
  std::string path = target.substr(0, target.find('?'));
  if (path.empty() || path.front() != '/') path.insert(path.begin(), '/');
  std::vector<std::string> out = split(path);
  // Decoding comes after splitting, so an escaped slash stays inside its segment: "/a%2Fb/c" gives
  // "a/b" and "c".
  for (std::string& segment : out) segment = percentDecode(segment);
  return out;
}

void Router::add(const std::string& method, const std::string& pattern, Access access, Handler handler) {
  std::vector<std::string> parts = split(pattern);
  for (std::string& part : parts) {
    // The name in the braces is dropped; handlers get variable segments by their order in the
    // path.
    if (part.size() >= 2 && part.front() == '{' && part.back() == '}') part = "{}";
  }
  m_routes.push_back(Route{method, std::move(parts), access, std::move(handler)});
}

bool Router::match(const Route& route, const std::vector<std::string>& path, std::vector<std::string>& params) {
  if (route.pattern.size() != path.size()) return false;
  // A failed match can leave some params behind, so each attempt that gets this far starts from an
  // empty list.
  params.clear();
  for (std::size_t i = 0; i < path.size(); ++i) {
    if (route.pattern[i] == "{}") {
      params.push_back(path[i]);
    } else if (route.pattern[i] != path[i]) {
      return false;
    }
  }
  return true;
}

void Router::authenticate(Call& call, ServerState& state) {
  std::string token;
  const std::string header = call.header("Authorization");
  // The header wins over the query parameter: with "Bearer " and nothing after it, the token is
  // empty and the query is not tried.
  if (header.rfind("Bearer ", 0) == 0) {
    token = header.substr(7);
  } else if (const auto query = call.query("access_token")) {
    token = *query;
  }
  if (token.empty()) throw MatrixError(401, "M_MISSING_TOKEN", "Missing access token");
  const TokenOwner* owner = state.accounts.owner(token);
  if (owner == nullptr || owner->expired) {
    throw MatrixError(401, "M_UNKNOWN_TOKEN", "Invalid access token passed.", Json{{"soft_logout", false}});
  }
  call.setCaller(UserDevice{owner->userId, owner->deviceId}, token);
}

Reply Router::dispatch(const httplib::Request& request, ServerState& state, std::unique_lock<std::mutex>& lock) const {
  try {
    const std::vector<std::string> path = segments(request.target);
    std::vector<std::string> params;
    bool pathKnown = false;
    for (const Route& route : m_routes) {
      if (!match(route, path, params)) continue;
      // A route with the right path but another method only sets this flag. The search goes on,
      // since a later route may have the same path with the right method.
      pathKnown = true;
      if (route.method != request.method) continue;
      Call call(request, params, lock);
      if (route.access == Access::SignedIn) authenticate(call, state);
      return route.handler(call);
    }
    if (pathKnown) return Reply::json(Json{{"errcode", "M_UNRECOGNIZED"}, {"error", "Unrecognized request"}}, 405);
    return Reply::json(Json{{"errcode", "M_UNRECOGNIZED"}, {"error", "Unrecognized request"}}, 404);
  } catch (const MatrixError& error) {
    return Reply::json(error.body(), error.status());
  } catch (const Json::exception& error) {
    return Reply::json(Json{{"errcode", "M_BAD_JSON"}, {"error", error.what()}}, 400);
  } catch (const std::exception& error) {
    return Reply::json(Json{{"errcode", "M_UNKNOWN"}, {"error", error.what()}}, 500);
  }
}

}  // namespace diz::testing::homeserver
