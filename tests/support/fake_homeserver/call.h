// One request as a handler sees it: the path's variable segments, query values, the parsed
// body and the signed-in caller, with the server's lock held.
#pragma once

#include "json.h"
#include "user_device.h"

#include <httplib.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace diz::testing::homeserver {

struct Reply {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;

  static Reply json(const Json& body, int status = 200);
};

class Call {
 public:
  Call(const httplib::Request& request, std::vector<std::string> params, std::unique_lock<std::mutex>& lock);

  const httplib::Request& request() const { return m_request; }
  const std::string& param(std::size_t index) const { return m_params.at(index); }
  std::optional<std::string> query(const std::string& name) const;
  std::string header(const std::string& name) const;

  // The body as a JSON object; an empty body counts as {}. Throws 400 M_NOT_JSON when it is not
  // JSON, 400 M_BAD_JSON when it is JSON but not an object.
  const Json& body();

  bool signedIn() const { return m_caller.has_value(); }
  const UserDevice& caller() const { return *m_caller; }
  const std::string& accessToken() const { return m_token; }
  void setCaller(UserDevice caller, std::string token);
  // 403 M_FORBIDDEN "Cannot <what> for other users." unless the caller is userId.
  void requireSelf(const std::string& userId, const char* what) const;

  std::unique_lock<std::mutex>& lock() { return m_lock; }

 private:
  const httplib::Request& m_request;
  std::vector<std::string> m_params;
  std::unique_lock<std::mutex>& m_lock;
  std::optional<Json> m_body;
  std::optional<UserDevice> m_caller;
  std::string m_token;
};

}  // namespace diz::testing::homeserver
