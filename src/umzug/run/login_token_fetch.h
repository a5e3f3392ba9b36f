#pragma once

// A fresh login token for the old account (POST /_matrix/client/v1/login/get_token with the old
// access token), asked of the old login's own home server only: the token never goes to another
// host. Throttling answers are waited out, at most three requests in all.

#include "backend/base/backend_clock.h"
#include "backend/base/lifetime_token.h"
#include "umzug/legacy/legacy_store.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::shared {
class HttpClient;
}

namespace diz::umzug {

class LoginTokenFetch {
 public:
  static constexpr int kAttempts = 3;
  static constexpr std::chrono::milliseconds kDefaultRetry{5000};
  static constexpr std::chrono::milliseconds kShortestRetry{1000};
  static constexpr std::chrono::milliseconds kLongestRetry{60000};

  struct Parts {
    std::shared_ptr<const LegacyStore> store;
    // The installation-proof headers; empty: none.
    std::function<QMap<QString, QString>()> proofHeaders;
    // The waits between attempts run on it.
    backend::Clock clock;
    // Empty: newHttpClient (the app's roots).
    std::function<std::unique_ptr<shared::HttpClient>()> makeClient;
  };

  explicit LoginTokenFetch(Parts parts);
  ~LoginTokenFetch();
  LoginTokenFetch(const LoginTokenFetch&) = delete;
  LoginTokenFetch& operator=(const LoginTokenFetch&) = delete;

  // fetchLoginToken: none without an old login, once a sign-out ended it, or after a failure
  // (recorded under "umzug:token").
  QCoro::Task<std::optional<QString>> fetch();
  // At sign-out: the old login's token ended at its own home server (POST /logout, where the
  // server can be reached safely) and the login marked ended, whatever the server answered, so
  // that it never signs in again. True when the server ended it; nothing without an old login.
  QCoro::Task<bool> endOldLogin();

  // The wait a throttling answer asks for; none for any status but 429.
  static std::optional<std::chrono::milliseconds> retryDelay(int status, const QByteArray& body);
  // Whether the old login's server address may carry its token: https, or http on loopback.
  static bool acceptableServer(const QUrl& server);

 private:
  Parts m_parts;
  std::shared_ptr<shared::HttpClient> m_client;
  backend::LifetimeToken m_lifetime{"LoginTokenFetch"};
};

}  // namespace diz::umzug
