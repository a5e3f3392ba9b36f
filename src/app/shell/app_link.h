#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace diz::app {

// An app link of this app: its kind ("user", "space", "shortlink", ...) and the path segments
// after it.
struct AppLink {
  QString kind;
  QStringList segments;

  bool operator==(const AppLink&) const = default;
};

// Where the product's links point: its web host (also with "www."), the server name of its
// accounts and the default home server (an address, its host counts). Configuration, set once
// at the start.
struct AppLinkHosts {
  QString webHost = QStringLiteral("vynora.app");
  QString accountServerName = QStringLiteral("vynora.app");
  QString defaultHomeServer = QStringLiteral("https://matrix.vynora.app");
};
void setAppLinkHosts(AppLinkHosts hosts);
const AppLinkHosts& appLinkHosts();

// The product's own hosts, whose "/i/" and "/invite/" addresses are app links: the web host,
// the same with "www.", the account server name's host and the default home server's host (in
// lower case, each once).
QStringList appWebHosts();
// The default home server's host (its address without the scheme, port or path).
QString defaultHomeServerHost();

// "diz://<kind>/<segments>" with a host and at least one segment, or an https address on one of
// the product's hosts: "/i/<code>" and "/i/<anything>/<code>" are short links,
// "/invite/<kind>/<segments>" with at least one segment the kind with its segments. None for
// every other address; the query takes no part.
std::optional<AppLink> parseAppLink(const QUrl& address);

// The address a command line hands the app: the first argument after the program that is no
// option ("-...") and comes before "--share"; none without one.
std::optional<QString> linkFromArguments(const QStringList& arguments);

}  // namespace diz::app
