#include "app/shell/app_link.h"

namespace diz::app {

namespace {

QStringList pathSegments(const QUrl& address) {
  return address.path(QUrl::FullyDecoded).split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

}  // namespace

QStringList appWebHosts() { return {QStringLiteral("vynora.app"), QStringLiteral("www.vynora.app")}; }

std::optional<AppLink> parseAppLink(const QUrl& address) {
  if (!address.isValid()) return std::nullopt;
  const QString scheme = address.scheme().toLower();
  const QStringList segments = pathSegments(address);
  if (scheme == QLatin1String("diz")) {
    if (address.host().isEmpty() || segments.isEmpty()) return std::nullopt;
    return AppLink{address.host(), segments};
  }
  if (scheme != QLatin1String("https") || !appWebHosts().contains(address.host().toLower())) return std::nullopt;
  if (segments.size() == 2 && segments.first() == QLatin1String("i")) {
    return AppLink{QStringLiteral("shortlink"), {segments.at(1)}};
  }
  if (segments.size() >= 2 && segments.first() == QLatin1String("invite")) {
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
