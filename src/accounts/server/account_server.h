#pragma once

#include "backend/base/json_fwd.h"
#include "shared/http_client.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::accounts {

// Where the account tools send their requests: the home server's host (the maker's endpoints
// live there too), the installation's proof headers and one HTTP client, reused.
struct AccountServer {
  QUrl base;
  // The installation-proof headers; empty: none.
  std::function<shared::HttpHeaders()> proofHeaders;
  std::shared_ptr<shared::HttpClient> http;

  // The app's: the given home server, the installation's proof headers and a client over the
  // shared roots.
  static AccountServer forHomeServer(const QUrl& homeServer, std::function<shared::HttpHeaders()> proofHeaders);
  // The signed-in account's: its home server and the proof headers its slots hold.
  static AccountServer ofAccount(backend::AccountGraph& graph);
  // The same over the roots the account's native session trusts (in the app the shared roots; a
  // test's servers bring their own CA).
  static AccountServer ofAccountOverSessionRoots(backend::AccountGraph& graph);
  QUrl url(const QString& path) const;
  // "Content-Type": "application/json", the proof headers, and "Authorization" when a token is
  // given.
  shared::HttpHeaders jsonHeaders(const std::optional<QString>& accessToken) const;
};

// The signed-in account's access token as the mirror service holds it; none when missing or
// empty. Fails with the backend's state error while none is installed.
std::optional<QString> currentAccessToken();
// The token, or the failure "Nicht angemeldet".
QString requireAccessToken(const std::optional<QString>& token);

// A POST of JSON (no body when `body` is none) to one of the maker's endpoints with the token;
// any status but 200 raises ApiRequestError.
QCoro::Task<shared::HttpResponse> postAccountRequest(
    AccountServer server, QString path, QString accessToken, std::optional<Json> body,
    shared::HttpHeaders extraHeaders = {}, std::chrono::milliseconds timeout = shared::HttpClient::kDefaultTimeout);
// The body as JSON; null when it is empty or not JSON.
Json parseBody(const QByteArray& body);

}  // namespace diz::accounts
