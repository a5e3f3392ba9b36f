// The route table: method + path pattern → handler. Patterns name variable segments in braces
// ("/rooms/{roomId}/send/{type}/{txnId}"); each matches one percent-decoded segment, possibly
// empty. Unknown paths answer 404 M_UNRECOGNIZED, a known path with another method 405.
#pragma once

#include "call.h"
#include "server_state.h"

#include <functional>
#include <string>
#include <vector>

namespace diz::testing::homeserver {

enum class Access { Anyone, SignedIn };

// The path prefix of the client-server API, which most routes start with.
inline const std::string kApi = "/_matrix/client/v3";

class Router {
 public:
  using Handler = std::function<Reply(Call&)>;

  void add(const std::string& method, const std::string& pattern, Access access, Handler handler);

  // Runs with the server's lock held; never throws.
  Reply dispatch(const httplib::Request& request, ServerState& state, std::unique_lock<std::mutex>& lock) const;

  // The percent-decoded segments of the raw request target, without the query.
  static std::vector<std::string> segments(const std::string& target);

 private:
  struct Route {
    std::string method;
    std::vector<std::string> pattern;  // "{}" for a variable segment
    Access access;
    Handler handler;
  };

  static bool match(const Route& route, const std::vector<std::string>& path, std::vector<std::string>& params);
  static void authenticate(Call& call, ServerState& state);

  std::vector<Route> m_routes;
};

}  // namespace diz::testing::homeserver
