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
  const QString key = spaceId + QLatin1Char('|') + roleId.value_or(QString()) + QLatin1Char('|') + token;
  if (const auto cached = m_cache.constFind(key); cached != m_cache.constEnd()) co_return cached.value();
  std::optional<Target> target;
  try {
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
    if (url == answer.end() || !url->is_string() || url->get<std::string>().empty()) co_return longLink;
    const QString shortLink = toQString(url->get<std::string>());
    m_cache.insert(key, shortLink);
    co_return shortLink;
  } catch (...) {
    logShortLink(QStringLiteral("create error: ") + backend::errorText(std::current_exception()));
  }
  co_return longLink;
}

}  // namespace diz::rooms
