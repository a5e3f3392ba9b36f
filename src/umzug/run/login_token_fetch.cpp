/*
 * Uses the earlier login's access token for two Matrix requests: fetch asks the home server for a
 * login token, endOldLogin signs the old login out. Both load the login from the store, stop if it
 * has already ended and check the server address before the access token goes out in a header.
 * They share m_client, which is created on first use, and check the lifetime guard after each wait
 * for the store. fetch repeats its request only when the server throttles; endOldLogin sends a
 * single one, after trying to mark the login as ended.
 */
#include "umzug/run/login_token_fetch.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "base/text.h"
#include "log/debug_log.h"
#include "shared/http_client.h"

#include <QHostAddress>
#include <QUrl>

#include <algorithm>

namespace diz::umzug {

namespace {

const QString kTokenFallbackKey = QStringLiteral("umzug:token");

// One trailing slash is dropped and a path in the server address is kept: a server path of /base/
// with /_matrix/x gives /base/_matrix/x, without a double slash.
QUrl serverUrl(const QString& server, const QString& path) {
  QUrl url(server.endsWith(QLatin1Char('/')) ? server.chopped(1) : server);
  url.setPath(url.path() + path);
  return url;
}

QUrl tokenUrl(const QString& server) { return serverUrl(server, QStringLiteral("/_matrix/client/v1/login/get_token")); }

}  // namespace

LoginTokenFetch::LoginTokenFetch(Parts parts) : m_parts(std::move(parts)) {}

LoginTokenFetch::~LoginTokenFetch() = default;

// The access token is sent to this address, so plain http is accepted for this machine only. An
// address with user info or without a host is refused. A host name such as "localhost" does not
// parse as a QHostAddress, hence the comparison by name beside isLoopback().
bool LoginTokenFetch::acceptableServer(const QUrl& server) {
  if (!server.isValid() || server.host().isEmpty() || !server.userInfo().isEmpty()) return false;
  if (server.scheme() == QLatin1String("https")) return true;
  const QHostAddress host(server.host());
  return server.scheme() == QLatin1String("http") && (host.isLoopback() || server.host() == QLatin1String("localhost"));
}

// None means that trying again is pointless; any status but 429 gives that.
std::optional<std::chrono::milliseconds> LoginTokenFetch::retryDelay(int status, const QByteArray& body) {
  if (status != 429) return std::nullopt;
  const Json answer = Json::parse(body.constBegin(), body.constEnd(), nullptr, false);
  if (!answer.is_object()) return kDefaultRetry;
  const auto it = answer.find("retry_after_ms");
  // A 429 without a usable whole number still leads to a retry, after the default wait.
  if (it == answer.end() || !it->is_number_integer()) return kDefaultRetry;
  const qint64 asked = it->get<qint64>();
  // The server's wish is kept within bounds: 0 or a negative number becomes kShortestRetry, an
  // hours-long one is cut to kLongestRetry.
  return std::chrono::milliseconds(std::clamp<qint64>(asked, kShortestRetry.count(), kLongestRetry.count()));
}

QCoro::Task<std::optional<QString>> LoginTokenFetch::fetch() {
  // The guard and the copy of the parts are taken before the first suspension, while the object
  // certainly exists.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const Parts parts = m_parts;
  if (!parts.store) co_return std::nullopt;
  const std::optional<LegacyClientSession> login = co_await parts.store->clientSession();
  guard.check();
  if (!login) co_return std::nullopt;
  // Also true when the mark could not be read, so a locked keychain stops the fetch too.
  const bool ended = co_await parts.store->loginEnded();
  guard.check();
  if (ended) {
    log::DebugLog::instance().recordFallback(kTokenFallbackKey, QStringLiteral("alte Anmeldung beim Abmelden beendet"));
    co_return std::nullopt;
  }
  const QUrl server(login->homeServerUrl);
  if (!acceptableServer(server)) {
    log::DebugLog::instance().recordFallback(kTokenFallbackKey,
                                             QStringLiteral("Heimserver der alten Sitzung nicht sicher erreichbar"));
    co_return std::nullopt;
  }
  // Reached only after guard.check(), as m_client is a member. The local pointer below then keeps
  // the client alive through the requests and waits.
  if (!m_client) m_client = parts.makeClient ? parts.makeClient() : shared::newHttpClient();
  const std::shared_ptr<shared::HttpClient> client = m_client;
  shared::HttpHeaders headers = parts.proofHeaders ? parts.proofHeaders() : shared::HttpHeaders();
  headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
  headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + login->accessToken);
  const QUrl url = tokenUrl(login->homeServerUrl);
  for (int attempt = 1; attempt <= kAttempts; ++attempt) {
    shared::HttpResponse answer;
    try {
      // A request that throws ends the fetch at once; the loop goes on only after an answer that
      // retryDelay accepts.
      answer = co_await client->post(url, QByteArrayLiteral("{}"), headers);
    } catch (...) {
      log::DebugLog::instance().recordFallback(kTokenFallbackKey, backend::errorText(std::current_exception()));
      co_return std::nullopt;
    }
    if (answer.status == 200) {
      const Json body = Json::parse(answer.body.constBegin(), answer.body.constEnd(), nullptr, false);
      const auto token = body.is_object() ? body.find("login_token") : body.end();
      // A 200 is final either way: without a non-empty "login_token" string the result is none,
      // and no further attempt is made.
      if (body.is_object() && token != body.end() && token->is_string() &&
          !token->get_ref<const std::string&>().empty())
        co_return toQString(token->get_ref<const std::string&>());
      co_return std::nullopt;
    }
    const std::optional<std::chrono::milliseconds> delay = retryDelay(answer.status, answer.body);
    // The last attempt is not followed by a wait, so n attempts contain at most n - 1 waits.
    if (!delay || attempt == kAttempts) {
      log::DebugLog::instance().recordFallback(
          kTokenFallbackKey, QStringLiteral("HTTP ") + QString::number(answer.status) + QStringLiteral(": ") +
                                 QString::fromUtf8(answer.body));
      co_return std::nullopt;
    }
    // The seconds are cut to whole numbers, so a wait of 2500 ms is logged as 2s.
    log::DebugLog::instance().note(QStringLiteral("Umzug: Server drosselt, warte ") +
                                   QString::number(delay->count() / 1000) + QStringLiteral("s (Versuch ") +
                                   QString::number(attempt) + QStringLiteral(" von ") + QString::number(kAttempts) +
                                   QStringLiteral(")"));
    co_await backend::OneShot::wait(std::make_shared<backend::OneShot>(), parts.clock, *delay);
  }
  // The last attempt returns inside the loop, so this is reached only if kAttempts were below 1.
  co_return std::nullopt;
}

// True only when the server confirmed the end or no longer knows the token. False covers no login,
// one already ended and a failed request, so it does not say that the mark is missing.
QCoro::Task<bool> LoginTokenFetch::endOldLogin() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const Parts parts = m_parts;
  if (!parts.store) co_return false;
  const std::optional<LegacyClientSession> login = co_await parts.store->clientSession();
  guard.check();
  if (!login) co_return false;
  const bool alreadyEnded = co_await parts.store->loginEnded();
  guard.check();
  if (alreadyEnded) co_return false;
  // Marked first: a sign-out that cannot reach the server still keeps the login from coming back.
  const bool marked = co_await parts.store->markLoginEnded();
  guard.check();
  log::DebugLog& debug = log::DebugLog::instance();
  // A failed mark is recorded but does not stop the sign-out, since the server can still end the
  // login by itself.
  if (!marked) debug.recordFallback(QStringLiteral("umzug:abmelden"), QStringLiteral("Vermerk nicht geschrieben"));
  // Checked after marking, so a login whose server may not be contacted is still kept from
  // returning on this device.
  const QUrl server(login->homeServerUrl);
  if (!acceptableServer(server)) {
    debug.recordFallback(QStringLiteral("umzug:abmelden"),
                         QStringLiteral("Heimserver der alten Sitzung nicht sicher erreichbar"));
    co_return false;
  }
  if (!m_client) m_client = parts.makeClient ? parts.makeClient() : shared::newHttpClient();
  const std::shared_ptr<shared::HttpClient> client = m_client;
  shared::HttpHeaders headers = parts.proofHeaders ? parts.proofHeaders() : shared::HttpHeaders();
  headers.insert(QStringLiteral("Content-Type"), QStringLiteral("application/json"));
  headers.insert(QStringLiteral("Authorization"), QStringLiteral("Bearer ") + login->accessToken);
  shared::HttpResponse answer;
  try {
    answer = co_await client->post(serverUrl(login->homeServerUrl, QStringLiteral("/_matrix/client/v3/logout")),
                                   QByteArrayLiteral("{}"), headers);
  } catch (...) {
    debug.recordFallback(QStringLiteral("umzug:abmelden"), backend::errorText(std::current_exception()));
    co_return false;
  }
  guard.check();
  const Json body = Json::parse(answer.body.constBegin(), answer.body.constEnd(), nullptr, false);
  // A token the server does not know is as good as signed out, so an answer such as 401 with this
  // errcode counts as success. The is_object() test comes first because value() throws on anything
  // but an object.
  const bool unknown = body.is_object() && body.value("errcode", std::string()) == "M_UNKNOWN_TOKEN";
  if (answer.status == 200 || unknown) {
    debug.note(QStringLiteral("Umzug: alte Anmeldung beim Server beendet"));
    co_return true;
  }
  debug.recordFallback(QStringLiteral("umzug:abmelden"), QStringLiteral("HTTP ") + QString::number(answer.status));
  co_return false;
}

}  // namespace diz::umzug
