/*
 * Turns addresses into app links and picks the address out of a command line. parseAppLink takes
 * the app's own scheme on any host, but an https address only when its host is in the list
 * appWebHosts builds from the configuration. That configuration is one static value for the whole
 * process, so setAppLinkHosts has to run before the first address is parsed for it to count there.
 */
#include "app/shell/app_link.h"

namespace diz::app {

namespace {

QStringList pathSegments(const QUrl& address) {
  return address.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

AppLinkHosts& configuredHosts() {
  static AppLinkHosts hosts;
  return hosts;
}

// A host as given, or the host of an address ("https://matrix.example:8448/" → "matrix.example").
QString hostOf(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.contains(QStringLiteral("://"))) return QUrl(trimmed).host().toLower();
  // A server name may carry a port.
  return trimmed.section(QLatin1Char(':'), 0, 0).toLower();
}

}  // namespace

void setAppLinkHosts(AppLinkHosts hosts) { configuredHosts() = std::move(hosts); }

const AppLinkHosts& appLinkHosts() { return configuredHosts(); }

QStringList appWebHosts() {
  const AppLinkHosts& hosts = configuredHosts();
  const QString web = hostOf(hosts.webHost);
  QStringList result;
  for (const QString& host :
       {web, QStringLiteral("www.") + web, hostOf(hosts.accountServerName), hostOf(hosts.defaultHomeServer)}) {
    if (!host.isEmpty() && host != QLatin1String("www.") && !result.contains(host)) result << host;
  }
  return result;
}

QString defaultHomeServerHost() { return hostOf(configuredHosts().defaultHomeServer); }

std::optional<AppLink> parseAppLink(const QUrl& address) {
  if (!address.isValid()) return std::nullopt;
  const QString scheme = address.scheme().toLower();
  const QStringList segments = pathSegments(address);
  if (scheme == QLatin1String("diz")) {
    if (address.host().isEmpty() || segments.isEmpty()) return std::nullopt;
    return AppLink{address.host(), segments};
  }
  if (scheme != QLatin1String("https") || !appWebHosts().contains(address.host().toLower())) return std::nullopt;
  // "/i/abc" and "/i/x/abc" both give the segment "abc"; "/i" alone falls through to none.
  if ((segments.size() == 2 || segments.size() == 3) && segments.first() == QLatin1String("i")) {
    return AppLink{QStringLiteral("shortlink"), {segments.last()}};
  }
  // "/invite/user/a/b" gives the kind "user" with the segments "a" and "b".
  if (segments.size() >= 3 && segments.first() == QLatin1String("invite")) {
    return AppLink{segments.at(1), segments.mid(2)};
  }
  return std::nullopt;
}

std::optional<QString> linkFromArguments(const QStringList& arguments) {
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments.at(i);
    // What follows "--share" is shared content, not a link.
    if (argument == QLatin1String("--share")) break;
    if (!argument.isEmpty() && !argument.startsWith(QLatin1Char('-'))) return argument;
  }
  return std::nullopt;
}

}  // namespace diz::app
