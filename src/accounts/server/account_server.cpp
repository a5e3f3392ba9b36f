/*
 * Builds the address and headers for account requests, sends them and parses what comes back. A
 * factory fills an AccountServer; postAccountRequest then joins its url() and jsonHeaders(), posts
 * over its client and checks the answer before returning it. The token helpers treat an empty
 * token like a missing one.
 */
#include "accounts/server/account_server.h"

#include "accounts/server/account_api.h"
#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/session/native_session_provider.h"
#include "shared/trusted_roots.h"
#include "ui/i18n.h"

namespace diz::accounts {

AccountServer AccountServer::forHomeServer(const QUrl& homeServer, std::function<shared::HttpHeaders()> proofHeaders) {
  return AccountServer{homeServer, std::move(proofHeaders), shared::newHttpClient()};
}

AccountServer AccountServer::ofAccount(backend::AccountGraph& graph) {
  return forHomeServer(QUrl(graph.sessions().homeServer()), graph.backendSlots().installationProofHeaders);
}

AccountServer AccountServer::ofAccountOverSessionRoots(backend::AccountGraph& graph) {
  AccountServer server = ofAccount(graph);
  const QList<QString> pems = graph.sessions().rootCertificates();
  // Only the client is swapped, and only when the session brings its own roots; address and proof
  // headers stay those of ofAccount.
  if (pems.isEmpty()) return server;
  server.http = std::make_shared<shared::HttpClient>(shared::configurationTrustingPems(pems));
  return server;
}

QUrl AccountServer::url(const QString& path) const {
  QUrl result = base;
  // Trailing slashes go because path brings its own leading one: base path "/a/" and "/_diz/x"
  // give "/a/_diz/x", not "/a//_diz/x". A path without the leading slash would run into the base
  // path.
  QString basePath = result.path();
  while (basePath.endsWith(QLatin1Char('/'))) basePath.chop(1);
  result.setPath(basePath + path);
  return result;
}

shared::HttpHeaders AccountServer::jsonHeaders(const std::optional<QString>& accessToken) const {
  shared::HttpHeaders headers{{QString::fromUtf8("Content-Type"), QString::fromUtf8("application/json")}};
  if (proofHeaders) {
    // Asked anew for each request, so nothing here holds on to earlier proof headers.
    const shared::HttpHeaders proof = proofHeaders();
    for (auto it = proof.begin(); it != proof.end(); ++it) headers.insert(it.key(), it.value());
  }
  // Only a missing token leaves the header out. An empty string still sends "Bearer " with nothing
  // after it, which is why callers should obtain the token through the helpers below.
  if (accessToken) headers.insert(QString::fromUtf8("Authorization"), QString::fromUtf8("Bearer ") + *accessToken);
  return headers;
}

std::optional<QString> currentAccessToken() {
  std::optional<QString> token = backend::DizBackend::instance().graph().mirrorService().accessToken();
  if (!token || token->isEmpty()) return std::nullopt;
  return token;
}

QString requireAccessToken(const std::optional<QString>& token) {
  if (!token || token->isEmpty())
    throw backend::UserMessageError(ui::I18n::translate(QStringLiteral("Nicht angemeldet")));
  return *token;
}

// The parameters are taken by value so that the coroutine's frame owns them; references could
// dangle once the caller's temporaries are gone and the request is still waiting.
QCoro::Task<shared::HttpResponse> postAccountRequest(AccountServer server, QString path, QString accessToken,
                                                     std::optional<Json> body, shared::HttpHeaders extraHeaders,
                                                     std::chrono::milliseconds timeout) {
  shared::HttpHeaders headers = server.jsonHeaders(accessToken);
  for (auto it = extraHeaders.begin(); it != extraHeaders.end(); ++it) headers.insert(it.key(), it.value());
  // No body and an empty object differ: std::nullopt sends zero bytes, Json::object() sends "{}".
  const QByteArray bytes = body ? QByteArray::fromStdString(body->dump()) : QByteArray();
  const QUrl url = server.url(path);
  shared::HttpResponse response = co_await server.http->post(url, bytes, headers, timeout);
  AccountApi::throwIfRequestFailed(response);
  co_return response;
}

Json parseBody(const QByteArray& body) {
  // The last argument turns parse exceptions off, so bad input yields a discarded value, mapped to
  // null below. Valid JSON of another kind, such as [1], is returned as it is, so callers still
  // check is_object().
  Json parsed = Json::parse(body.constData(), body.constData() + body.size(), nullptr, false);
  if (parsed.is_discarded()) return nullptr;
  return parsed;
}

}  // namespace diz::accounts
