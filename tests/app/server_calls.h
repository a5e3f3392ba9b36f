// A second client beside the app in a flow test: plain requests to the local fake home server
// over cpp-httplib, for what the test itself sets up on the server or reads back from it —
// accounts registered through the dummy stage, rooms, their state and their members. A fixture
// derives from it next to its app fixture and hands it the home server's port (or the address of
// a real server) and the accounts' password.
#pragma once

#include <QString>
#include <QUrl>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

namespace diz::testing {

class ServerCalls {
 public:
  // Where the calls go: the base URL, the CA file for https (empty: none) and the localpart an
  // account name has there (empty: the name itself).
  struct Address {
    std::string baseUrl;
    std::string caFile;
    std::function<std::string(const std::string&)> account;
  };

  ServerCalls(int port, std::string password)
      : ServerCalls(Address{"http://127.0.0.1:" + std::to_string(port), {}, {}}, std::move(password)) {}
  ServerCalls(Address address, std::string password) : m_address(std::move(address)), m_password(std::move(password)) {}

  // The registration's answer (user id, device id, access token); null when the server refused.
  nlohmann::json registration(const std::string& localpart) const {
    httplib::Client client = this->client();
    const nlohmann::json body{{"username", accountOf(localpart)},
                              {"password", m_password},
                              {"auth", {{"type", "m.login.dummy"}}}};
    const httplib::Result result = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
    if (!result || result->status != 200) return nullptr;
    nlohmann::json made = nlohmann::json::parse(result->body);
    // A name given a suffix is shown under the plain one, as without it.
    if (accountOf(localpart) != localpart &&
        call("PUT", made.value("access_token", std::string()),
             "/_matrix/client/v3/profile/" + encoded(QString::fromStdString(made.value("user_id", std::string()))) +
                 "/displayname",
             {{"displayname", localpart}})
            .empty()) {
      return nullptr;
    }
    return made;
  }
  // The same for an account the test cannot do without: throws when the server refused.
  nlohmann::json registered(const std::string& localpart) const {
    nlohmann::json answer = registration(localpart);
    if (answer.is_null()) throw std::runtime_error("registration failed");
    return answer;
  }
  // A password login of the account, as another device of it signs in; the new device's token,
  // empty when the server refused.
  std::string loginToken(const std::string& localpart) const {
    httplib::Client client = this->client();
    const nlohmann::json body{{"type", "m.login.password"},
                              {"identifier", {{"type", "m.id.user"}, {"user", accountOf(localpart)}}},
                              {"password", m_password}};
    const httplib::Result result = client.Post("/_matrix/client/v3/login", body.dump(), "application/json");
    if (!result || result->status != 200) return {};
    return nlohmann::json::parse(result->body).value("access_token", std::string());
  }

  // A request with the given token ("PUT" and "POST" send the body as JSON, anything else is a
  // GET); the answer's body, empty unless the server answered 200.
  std::string call(const std::string& method, const std::string& token, const std::string& path,
                   const nlohmann::json& body = nlohmann::json::object()) const {
    httplib::Client client = this->client();
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    httplib::Result answer = method == "PUT"    ? client.Put(path, headers, body.dump(), "application/json")
                             : method == "POST" ? client.Post(path, headers, body.dump(), "application/json")
                                                : client.Get(path, headers);
    return answer && answer->status == 200 ? answer->body : std::string();
  }
  // The same, the answer as JSON; null on a failure.
  nlohmann::json callJson(const std::string& method, const std::string& token, const std::string& path,
                          const nlohmann::json& body = nlohmann::json::object()) const {
    const std::string answer = call(method, token, path, body);
    return answer.empty() ? nlohmann::json() : nlohmann::json::parse(answer);
  }

  // An id or key as one segment of a request path.
  static std::string encoded(const QString& id) { return QUrl::toPercentEncoding(id).toStdString(); }

  // POST /createRoom with the given body; the new room's id, empty on a failure.
  QString createRoom(const std::string& token, const nlohmann::json& body) const {
    const std::string made = call("POST", token, "/_matrix/client/v3/createRoom", body);
    return made.empty() ? QString() : QString::fromStdString(nlohmann::json::parse(made)["room_id"].get<std::string>());
  }
  bool join(const std::string& token, const QString& roomId) const {
    return !call("POST", token, "/_matrix/client/v3/rooms/" + encoded(roomId) + "/join").empty();
  }
  // Whether the user directory lists `userId` to the token's account under `term`. A server lists
  // only members of public rooms and those who share a room with the searcher (a real one a
  // moment after the join): wait on it.
  bool directoryLists(const std::string& token, const std::string& term, const QString& userId) const {
    return listsUser(
        callJson("POST", token, "/_matrix/client/v3/user_directory/search", {{"search_term", term}, {"limit", 50}}),
        userId);
  }
  static bool listsUser(const nlohmann::json& directoryAnswer, const QString& userId) {
    if (!directoryAnswer.is_object()) return false;
    for (const nlohmann::json& user : directoryAnswer.value("results", nlohmann::json::array())) {
      if (user.value("user_id", std::string()) == userId.toStdString()) return true;
    }
    return false;
  }
  // The room's state event as the server holds it; null when there is none.
  nlohmann::json stateOf(const std::string& token, const QString& roomId, const std::string& type,
                         const QString& key = QString()) const {
    return callJson("GET", token,
                    "/_matrix/client/v3/rooms/" + encoded(roomId) + "/state/" + type + "/" + encoded(key));
  }
  bool putState(const std::string& token, const QString& roomId, const std::string& type, const QString& key,
                const nlohmann::json& content) const {
    return !call("PUT", token, "/_matrix/client/v3/rooms/" + encoded(roomId) + "/state/" + type + "/" + encoded(key),
                 content)
                .empty();
  }
  // The user's membership in the room ("join", "leave", "ban", …); empty when the server has none.
  std::string membershipOf(const std::string& token, const QString& roomId, const QString& userId) const {
    const std::string answer =
        call("GET", token, "/_matrix/client/v3/rooms/" + encoded(roomId) + "/state/m.room.member/" + encoded(userId));
    return answer.empty() ? std::string() : nlohmann::json::parse(answer).value("membership", std::string());
  }
  // The user's power level in the room; -1 when the room's levels could not be read.
  qint64 levelOf(const std::string& token, const QString& roomId, const QString& userId) const {
    const std::string answer =
        call("GET", token, "/_matrix/client/v3/rooms/" + encoded(roomId) + "/state/m.room.power_levels/");
    if (answer.empty()) return -1;
    const nlohmann::json users = nlohmann::json::parse(answer).value("users", nlohmann::json::object());
    return users.value(userId.toStdString(), qint64(0));
  }

 private:
  httplib::Client client() const {
    httplib::Client made(m_address.baseUrl);
    if (!m_address.caFile.empty()) made.set_ca_cert_path(m_address.caFile);
    return made;
  }
  std::string accountOf(const std::string& localpart) const {
    return m_address.account ? m_address.account(localpart) : localpart;
  }

  Address m_address;
  std::string m_password;
};

}  // namespace diz::testing
