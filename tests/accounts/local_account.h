/*
 * Starts the local servers, writes their CA to a temporary folder and turns it into the TLS
 * configuration the app's client uses. Registration and the token check speak plain HTTP to the
 * home server's own port, while server() hands out the HTTPS base address with that configuration.
 * The constructor therefore has to finish before server() is of use, and an access token from
 * registerAccount() can later be passed to tokenAccepted().
 */
#pragma once

// The local servers with a registered account, and the app's pieces pointed at them over HTTPS
// with the servers' CA.

#include "accounts/server/account_server.h"
#include "local_servers.h"
#include "shared/http_client.h"
#include "shared/trusted_roots.h"

#include <QString>
#include <QTemporaryDir>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace diz::testing {

struct LocalAccount {
  std::string userId;
  std::string password;
  std::string accessToken;
};

class LocalAccountFixture {
 public:
  // Member initialisers run before this body, so the folder and the servers exist when the CA file
  // is written.
  LocalAccountFixture() {
    const QString caFile = QString::fromStdString(servers.writeCaFile(dir.path().toStdString()));
    tls = shared::TrustedRoots(caFile).configuration();
  }

  // A new account on the home server, signed in once.
  LocalAccount registerAccount(const std::string& localpart, const std::string& password = "geheim 123") {
    httplib::Client client("127.0.0.1", servers.homeserver().port());
    const nlohmann::json body{{"username", localpart}, {"password", password}, {"auth", {{"type", "m.login.dummy"}}}};
    const httplib::Result result = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
    // An empty result means no answer came, so it is tested before the status is read. It throws
    // because gtest's ASSERT macros cannot be used in a function that returns a value.
    if (!result || result->status != 200) throw std::runtime_error("registration failed");
    const auto answer = nlohmann::json::parse(result->body);
    return LocalAccount{answer["user_id"].get<std::string>(), password, answer["access_token"].get<std::string>()};
  }

  accounts::AccountServer server() const {
    return accounts::AccountServer{QUrl(QString::fromStdString(servers.baseUrl())),
                                   [] {
                                     return shared::HttpHeaders{{QStringLiteral("X-DIZ-Client"), QStringLiteral("c1")},
                                                                {QStringLiteral("X-DIZ-Beleg"), QStringLiteral("b1")}};
                                   },
                                   std::make_shared<shared::HttpClient>(tls)};
  }

  // Whether the home server still takes the token.
  bool tokenAccepted(const std::string& token) {
    httplib::Client client("127.0.0.1", servers.homeserver().port());
    const httplib::Result result =
        client.Get("/_matrix/client/v3/account/whoami", {{"Authorization", "Bearer " + token}});
    // No answer at all counts as not accepted, just like a status other than 200.
    return result && result->status == 200;
  }

  QTemporaryDir dir;
  LocalServers servers;
  QSslConfiguration tls;
};

}  // namespace diz::testing
