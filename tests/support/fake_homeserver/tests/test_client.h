// A small HTTPS client for the fake server's own tests: trusts only the server's test CA and
// answers status + parsed JSON. Also registers users through the m.login.dummy flow.
#pragma once

#include "fake_homeserver.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace httplib {
class Client;
}

namespace diz::testing {

using Json = nlohmann::ordered_json;

struct TestResponse {
  int status = 0;
  Json json;  // null when the body is not JSON
  std::string body;
  std::string contentType;
  std::string header(const std::string& name) const;
  std::string errcode() const { return json.is_object() ? json.value("errcode", "") : ""; }
  std::multimap<std::string, std::string> headers;
};

struct TestUser {
  std::string userId;
  std::string accessToken;
  std::string deviceId;
};

class TestClient {
 public:
  explicit TestClient(const FakeHomeserver& server, std::string accessToken = {});
  ~TestClient();

  void setAccessToken(std::string token) { m_token = std::move(token); }
  // Sent with every later request.
  void addHeader(std::string name, std::string value) { m_headers.emplace_back(std::move(name), std::move(value)); }

  // path starts with "/_matrix/..."; "~" in front of a path means "/_matrix/client/v3".
  TestResponse get(const std::string& path);
  TestResponse post(const std::string& path, const Json& body);
  TestResponse put(const std::string& path, const Json& body);
  TestResponse del(const std::string& path);
  TestResponse raw(const std::string& method, const std::string& path, const std::string& body,
                   const std::string& contentType);

  // Both steps of the dummy registration; fails the test when the server does not follow it.
  TestUser registerUser(const std::string& localpart, const std::string& password);

  static std::string escape(const std::string& segment);

 private:
  std::string resolve(const std::string& path) const;

  std::unique_ptr<httplib::Client> m_http;
  std::string m_token;
  std::vector<std::pair<std::string, std::string>> m_headers;
};

}  // namespace diz::testing
