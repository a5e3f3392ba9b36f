/*
 * Trades long links for short ones at the account's server and turns a short code back into the
 * space, role and token behind it. Both calls ask the target source first, then send one request
 * and check the answer piece by piece. Problems with the target, the request or the answer end in
 * a fallback, the long link or no target, so callers get no error to handle. Links that were made
 * are kept in a map that `create` looks into before anything else.
 */
#include "spaces/short_link_service.h"

#include "backend/base/error_text.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/session/native_session_provider.h"
#include "base/text.h"
#include "log/dev_log.h"

namespace diz::rooms {

namespace {

// Called anew for each request that needs a target, so the server and token are those of the
// account installed at that moment.
std::optional<ShortLinkService::Target> installedTarget() {
  if (!backend::DizBackend::isInstalled()) return std::nullopt;
  const std::optional<QString> token = accounts::currentAccessToken();
  if (!token) return std::nullopt;
  return ShortLinkService::Target{
      accounts::AccountServer::ofAccountOverSessionRoots(backend::DizBackend::instance().graph()), *token};
}

void logShortLink(const QString& text) { log::devLog(QStringLiteral("ShortLink"), text); }

}  // namespace

ShortLinkService::ShortLinkService() : m_target(installedTarget) {}

ShortLinkService::ShortLinkService(TargetSource target) : m_target(std::move(target)) {}

ShortLinkService& ShortLinkService::instance() {
  static ShortLinkService service;
  return service;
}

QCoro::Task<QString> ShortLinkService::create(std::optional<QDateTime> expiresAt, QString longLink,
                                              std::optional<QString> slug, QString spaceId, QString token,
                                              std::optional<QString> roleId) {
  // A missing and an empty role give the same key, just as both leave "role_id" out of the body:
  // space "!a:b" with token "t" gives "!a:b||t". Slug and expiry are not in the key, so a later
  // call that differs only in those gets the link made first.
  const QString key = spaceId + QLatin1Char('|') + roleId.value_or(QString()) + QLatin1Char('|') + token;
  if (const auto cached = m_cache.constFind(key); cached != m_cache.constEnd()) co_return cached.value();
  std::optional<Target> target;
  try {
    // An empty source counts as no target; calling it would throw.
    target = m_target ? m_target() : std::nullopt;
  } catch (...) {
    target.reset();
  }
  if (!target) co_return longLink;

  Json body = Json::object();
  body["space_id"] = toStdString(spaceId);
  if (roleId && !roleId->isEmpty()) body["role_id"] = toStdString(*roleId);
  if (!token.isEmpty()) body["token"] = toStdString(token);
  if (slug && !slug->isEmpty()) body["slug"] = toStdString(*slug);
  // Whole seconds since 1970 in UTC; milliseconds are cut off, so 60.5 seconds after the epoch is
  // sent as 60.
  if (expiresAt) body["expires_at"] = expiresAt->toSecsSinceEpoch();
  try {
    const accounts::AccountServer server = target->server;
    const shared::HttpResponse response =
        co_await server.http->post(server.url(QStringLiteral("/_diz/s/create")), QByteArray::fromStdString(body.dump()),
                                   server.jsonHeaders(target->accessToken));
    if (response.status != 200) {
      logShortLink(QStringLiteral("create failed: ") + QString::number(response.status));
      co_return longLink;
    }
    const Json answer = accounts::parseBody(response.body);
    if (!answer.is_object()) co_return longLink;
    const auto url = answer.find("url");
    // A link that is missing, empty or not a text is not stored, so the next call asks the server
    // again.
    if (url == answer.end() || !url->is_string() || url->get<std::string>().empty()) co_return longLink;
    const QString shortLink = toQString(url->get<std::string>());
    m_cache.insert(key, shortLink);
    co_return shortLink;
  } catch (...) {
    logShortLink(QStringLiteral("create error: ") + backend::errorText(std::current_exception()));
  }
  co_return longLink;
}

QCoro::Task<std::optional<ShortLinkTarget>> ShortLinkService::resolve(QString code) {
  std::optional<Target> target;
  try {
    target = m_target ? m_target() : std::nullopt;
  } catch (...) {
    target.reset();
  }
  if (!target || code.isEmpty()) co_return std::nullopt;
  try {
    const accounts::AccountServer server = target->server;
    // Encoding turns the code "a/b?c" into "a%2Fb%3Fc", which stays a single path segment.
    const QString path = QStringLiteral("/_diz/s/resolve/") + QString::fromLatin1(QUrl::toPercentEncoding(code));
    // The encoded code stays as it is: a "/" or "?" in it names no other path.
    QUrl address = server.url(QString());
    // The base path is taken fully encoded, so its own escapes are carried over unchanged when the
    // code's path is appended.
    address.setPath(address.path(QUrl::FullyEncoded) + path, QUrl::TolerantMode);
    const shared::HttpResponse response = co_await server.http->get(address, server.jsonHeaders(std::nullopt));
    if (response.status != 200) {
      logShortLink(QStringLiteral("resolve failed: ") + QString::number(response.status));
      co_return std::nullopt;
    }
    const Json answer = accounts::parseBody(response.body);
    if (!answer.is_object()) throw std::runtime_error("answer is no object");
    // Missing, null and empty all count as "not given", while another type throws and voids the
    // whole answer through the catch below. {"space_id": "!a:b", "role_id": "", "token": null}
    // yields a target with only the space; a "role_id" of 7 yields none at all.
    const auto text = [&answer](const char* key) -> std::optional<QString> {
      const auto found = answer.find(key);
      if (found == answer.end() || found->is_null()) return std::nullopt;
      if (!found->is_string()) throw std::runtime_error(std::string(key) + " is no text");
      const QString value = toQString(found->get<std::string>());
      if (value.isEmpty()) return std::nullopt;
      return value;
    };
    const std::optional<QString> spaceId = text("space_id");
    // Without a space there is nothing to open; this ends quietly, with no log line.
    if (!spaceId) co_return std::nullopt;
    co_return ShortLinkTarget{*spaceId, text("role_id"), text("token")};
  } catch (...) {
    logShortLink(QStringLiteral("resolve error: ") + backend::errorText(std::current_exception()));
  }
  co_return std::nullopt;
}

}  // namespace diz::rooms
