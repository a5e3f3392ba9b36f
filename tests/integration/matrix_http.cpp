/*
 * Sends Matrix client-server requests over HTTP and turns the answers into JSON, credentials, room
 * ids or file bytes. Every request goes through call, which fails only when no answer came; callOk
 * adds the demand for a 2xx status and a JSON body. Steps that must read an error answer, the
 * registration's 401 and the media lookup, use call directly. No state is kept between requests
 * beyond the base URL and CA file, so access tokens travel as arguments.
 */
#include "matrix_http.h"

#include "test_homeserver.h"

#include <httplib.h>

#include <cstdio>

namespace diz::testing {
namespace {

std::string shortBody(const std::string& body) { return body.size() > 300 ? body.substr(0, 300) + "…" : body; }

}  // namespace

// Parses without exceptions: a body that is not JSON gives a discarded value, which callOk tests
// for and downloadMedia sees as "not an object".
Json HttpAnswer::json() const { return Json::parse(body, nullptr, false); }

MatrixHttp::MatrixHttp(const TestHomeserver& server) : m_baseUrl(server.baseUrl()), m_caFile(server.caFile()) {}

std::string MatrixHttp::escape(const std::string& segment) {
  static const char* const hex = "0123456789ABCDEF";
  std::string out;
  // The byte must be unsigned: 0xC3 gives the indices 12 and 3, so "%C3", where a negative char
  // would index before the table. A slash becomes "%2F" and stays inside its segment.
  for (unsigned char c : segment) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

HttpAnswer MatrixHttp::call(const std::string& method, const std::string& path, const Json& body,
                            const std::string& token) const {
  httplib::Client client(m_baseUrl);
  if (!m_caFile.empty()) client.set_ca_cert_path(m_caFile);
  client.enable_server_certificate_verification(true);
  client.set_connection_timeout(std::chrono::seconds(10));
  client.set_read_timeout(std::chrono::seconds(60));
  client.set_write_timeout(std::chrono::seconds(60));

  httplib::Request request;
  request.method = method;
  request.path = path;
  if (!token.empty()) request.set_header("Authorization", "Bearer " + token);
  // Null means no body and no Content-Type; an empty object is still sent, as "{}".
  if (!body.is_null()) {
    request.body = body.dump();
    request.set_header("Content-Type", "application/json");
  }
  const httplib::Result result = client.send(request);
  // Empty only when the exchange itself failed, such as a refused connection or a timeout. A 404
  // or 502 is a result and goes back to the caller.
  if (!result) {
    throw std::runtime_error(method + " " + path + ": no answer (" + httplib::to_string(result.error()) + ")");
  }
  HttpAnswer answer;
  answer.status = result->status;
  answer.body = result->body;
  answer.contentType = result->get_header_value("Content-Type");
  return answer;
}

HttpAnswer MatrixHttp::downloadMedia(const std::string& mxcUri, const std::string& token) const {
  if (mxcUri.rfind("mxc://", 0) != 0) throw std::runtime_error("not an mxc address: " + mxcUri);
  const std::string tail = "/download/" + mxcUri.substr(6);
  const Json versions = callOk("GET", "/_matrix/client/versions");
  bool authenticated = versions.value("unstable_features", Json::object()).value("org.matrix.msc3916.stable", false);
  for (const Json& version : versions.value("versions", Json::array())) {
    const std::string text = version.is_string() ? version.get<std::string>() : std::string();
    int major = 0;
    int minor = 0;
    // Compared as numbers, since as text "v1.9" would sort after "v1.11". "v1.11" passes, "v1.10"
    // does not, and "r0.6.1" fails the pattern.
    if (std::sscanf(text.c_str(), "v%d.%d", &major, &minor) == 2 && (major > 1 || (major == 1 && minor >= 11))) {
      authenticated = true;
    }
  }
  if (authenticated) {
    HttpAnswer answer = call("GET", "/_matrix/client/v1/media" + tail, nullptr, token);
    const Json error = answer.json();
    // Announced, yet the server does not know the path after all.
    const std::string code = error.is_object() ? error.value("errcode", "") : std::string();
    // Only an unknown path leads to the older one. A 404 with another errcode, such as
    // M_NOT_FOUND, is the answer for this file and is returned. File bytes that are no JSON leave
    // the code empty, and their status of 200 keeps them from counting as unknown.
    const bool unknownPath =
        code == "M_UNRECOGNIZED" || (code.empty() && (answer.status == 404 || answer.status == 405));
    if (!unknownPath) return answer;
  }
  return call("GET", "/_matrix/media/v3" + tail);
}

Json MatrixHttp::callOk(const std::string& method, const std::string& path, const Json& body,
                        const std::string& token) const {
  const HttpAnswer answer = call(method, path, body, token);
  if (answer.status < 200 || answer.status > 299) {
    throw std::runtime_error(method + " " + path + ": HTTP " + std::to_string(answer.status) + " " +
                             shortBody(answer.body));
  }
  Json json = answer.json();
  // An empty 2xx body ends here too, as it does not parse.
  if (json.is_discarded()) throw std::runtime_error(method + " " + path + ": the answer is not JSON");
  return json;
}

Credentials MatrixHttp::registerAndLogin(const std::string& localpart, const std::string& password) const {
  const std::string path = "/_matrix/client/v3/register";
  // With inhibit_login the registration creates no device or token; the login at the end does.
  Json request = {{"username", localpart}, {"password", password}, {"inhibit_login", true}};
  const HttpAnswer first = call("POST", path, request);
  if (first.status != 401) {
    throw std::runtime_error("register: expected the user-interactive 401, got HTTP " + std::to_string(first.status) +
                             " " + shortBody(first.body));
  }
  const Json flows = first.json();
  bool offersDummy = false;
  for (const Json& flow : flows.value("flows", Json::array())) {
    const Json stages = flow.value("stages", Json::array());
    // The dummy stage must be the whole flow, because the single follow-up request completes no
    // other stage.
    if (stages.size() == 1 && stages.front() == "m.login.dummy") offersDummy = true;
  }
  if (!offersDummy) throw std::runtime_error("register: the server offers no m.login.dummy flow: " + first.body);
  // The session from the 401 ties this second request to the first; the other fields are repeated
  // unchanged.
  request["auth"] = {{"type", "m.login.dummy"}, {"session", flows.value("session", "")}};
  const Json registered = callOk("POST", path, request);
  return login(registered.at("user_id").get<std::string>(), password);
}

Credentials MatrixHttp::login(const std::string& userId, const std::string& password) const {
  const Json request = {{"type", "m.login.password"},
                        {"identifier", {{"type", "m.id.user"}, {"user", userId}}},
                        {"password", password},
                        {"initial_device_display_name", "Vynora integration test"}};
  // No device id is sent, so each login gives the user a new device.
  const Json answer = callOk("POST", "/_matrix/client/v3/login", request);
  Credentials c;
  c.userId = answer.at("user_id").get<std::string>();
  c.deviceId = answer.at("device_id").get<std::string>();
  c.accessToken = answer.at("access_token").get<std::string>();
  c.password = password;
  return c;
}

std::string MatrixHttp::createRoom(const std::string& token, const Json& body) const {
  return callOk("POST", "/_matrix/client/v3/createRoom", body, token).at("room_id").get<std::string>();
}

}  // namespace diz::testing
