// The tests' own small Matrix client over cpp-httplib, for what is not a native operation:
// registration, password login, a room with a directory alias and reading back what the server
// keeps.
#pragma once

#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace diz::testing {

using Json = nlohmann::ordered_json;

class TestHomeserver;

struct Credentials {
  std::string userId;
  std::string deviceId;
  std::string accessToken;
  std::string password;
};

struct HttpAnswer {
  int status = 0;
  std::string body;
  std::string contentType;
  // The body as JSON; a discarded value when it is none.
  Json json() const;
};

class MatrixHttp {
 public:
  explicit MatrixHttp(const TestHomeserver& server);

  // One request. path starts with "/_matrix/"; body is sent as JSON when not null. Throws
  // std::runtime_error when no answer came.
  HttpAnswer call(const std::string& method, const std::string& path, const Json& body = nullptr,
                  const std::string& token = {}) const;
  // The same, failing with the status and body unless the answer is 2xx.
  Json callOk(const std::string& method, const std::string& path, const Json& body = nullptr,
              const std::string& token = {}) const;

  // Registration through the user-interactive dummy stage, then a password login, as a user
  // signs up and signs in.
  Credentials registerAndLogin(const std::string& localpart, const std::string& password) const;
  Credentials login(const std::string& userId, const std::string& password) const;

  // A file's bytes by its mxc:// address, the way the native core fetches them: the
  // authenticated media path when the server announces it (and knows it), else the older one,
  // which takes no token.
  HttpAnswer downloadMedia(const std::string& mxcUri, const std::string& token) const;

  // POST /createRoom with the given body; answers the room id.
  std::string createRoom(const std::string& token, const Json& body) const;

  static std::string escape(const std::string& segment);

 private:
  std::string m_baseUrl;
  std::string m_caFile;
};

}  // namespace diz::testing
