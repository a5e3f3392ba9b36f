#include "app/shell/deep_link_handler.h"

#include "app/shell/app_link_source.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "base/diz_error.h"
#include "log/dev_log.h"

#include <QRegularExpression>
#include <QUrlQuery>

namespace diz::app {

namespace {

void logLink(const QString& text) { log::devLog(QStringLiteral("DeepLink"), text); }

// A link is written by anyone: only ids of the Matrix form go on to a feature.
bool isSpaceId(const QString& id) {
  static const QRegularExpression pattern(QStringLiteral("^[!#][^\\s/:]+:[^\\s/]+$"));
  return pattern.match(id).hasMatch();
}
bool isUserId(const QString& id) {
  static const QRegularExpression pattern(QStringLiteral("^@[^\\s/:]+:[^\\s/]+$"));
  return pattern.match(id).hasMatch();
}

}  // namespace

DeepLinkHandler::DeepLinkHandler(DeepLinkParts parts, QObject* parent) : QObject(parent), m_parts(std::move(parts)) {}

void DeepLinkHandler::start(AppLinkSource& source) {
  if (m_started) throw StateError(QStringLiteral("Die Link-Quelle ist schon gesetzt"));
  m_started = true;
  m_source = &source;
  connect(&source, &AppLinkSource::linkReceived, this,
          [this](const QString& address) { backend::startDetached(handleLink(address)); });
  const QStringList waiting = source.takeWaitingLinks();
  for (const QString& address : waiting) backend::startDetached(handleLink(address));
}

void DeepLinkHandler::enqueue(const QString& address) {
  if (!parseAppLink(QUrl(address)) || m_queue.contains(address)) return;
  m_queue.append(address);
  drainQueue();
}

void DeepLinkHandler::drainQueue() {
  if (m_queue.isEmpty()) return;
  if (!(m_parts.sessionUsable && m_parts.sessionUsable())) return;
  const QStringList queued = std::exchange(m_queue, {});
  for (const QString& address : queued) backend::startDetached(handleLink(address));
}

void DeepLinkHandler::remember(const QString& address) {
  if (!m_queue.contains(address)) m_queue.append(address);
}

QCoro::Task<void> DeepLinkHandler::handleLink(QString address) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QUrl url(address);
  logLink(QStringLiteral("handleLink: ") + url.scheme() + QLatin1Char(' ') + url.host() + QLatin1Char(' ') +
          url.path());
  const std::optional<AppLink> link = parseAppLink(url);
  if (!link) {
    logLink(QStringLiteral("not a parseable link"));
    co_return;
  }
  if (!(m_parts.sessionUsable && m_parts.sessionUsable())) {
    remember(address);
    logLink(QStringLiteral("Sitzung noch nicht benutzbar — vorgemerkt"));
    co_return;
  }
  const QString first = link->segments.value(0);
  if (link->kind == QLatin1String("shortlink")) {
    const auto resolve = m_parts.resolveShortLink;
    if (resolve) co_await resolve(first);
  } else if (link->kind == QLatin1String("user")) {
    const auto open = m_parts.openUser;
    if (!isUserId(first)) {
      logLink(QStringLiteral("keine gültige Nutzer-ID"));
    } else if (open) {
      co_await open(first);
    }
  } else if (link->kind == QLatin1String("space")) {
    co_await handleSpace(*link, url);
  }
}

QCoro::Task<void> DeepLinkHandler::handleSpace(AppLink link, QUrl address) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString spaceId = link.segments.value(0);
  if (!isSpaceId(spaceId)) {
    logLink(QStringLiteral("keine gültige Space-ID"));
    co_return;
  }
  if (m_parts.isJoined && m_parts.isJoined(spaceId)) {
    const auto open = m_parts.openSpace;
    if (open) co_await open(spaceId);
    co_return;
  }
  // Joining is the user's decision, never the link's: without the question nothing is joined.
  const auto confirm = m_parts.confirmJoin;
  const auto join = m_parts.joinSpace;
  if (!confirm || !join) co_return;
  QString name = m_parts.spaceName ? m_parts.spaceName(spaceId) : QString();
  if (name.isEmpty()) name = spaceId;
  const bool confirmed = co_await confirm(name);
  guard.check();
  if (!confirmed) {
    logLink(QStringLiteral("Beitritt abgelehnt: ") + spaceId);
    co_return;
  }
  const QString token = QUrlQuery(address).queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
  // Bound first: g++ 12 destroys a conditional's temporary twice inside a co_await.
  std::optional<QString> givenToken;
  if (!token.isEmpty()) givenToken = token;
  co_await join(spaceId, std::move(givenToken));
  guard.check();
  const QString roleId = link.segments.value(1) == QLatin1String("join") ? link.segments.value(2) : QString();
  const auto ask = m_parts.sendRoleRequest;
  if (roleId.isEmpty() || token.isEmpty() || !ask) co_return;
  try {
    co_await ask(spaceId, roleId, token);
  } catch (...) {
    logLink(QStringLiteral("role_request send failed: ") + backend::errorText(std::current_exception()));
  }
}

}  // namespace diz::app
