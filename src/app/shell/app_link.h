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

// The product's own web hosts, whose "/i/" and "/invite/" addresses are app links.
QStringList appWebHosts();

// "diz://<kind>/<segments>" with a host and at least one segment, or an https address on one of
// the product's web hosts: "/i/<code>" is a short link, "/invite/<kind>/<segments>" the kind
// with its segments. None for every other address.
std::optional<AppLink> parseAppLink(const QUrl& address);

// The address a command line hands the app: the first argument after the program that is no
// option ("-...") and comes before "--share"; none without one.
std::optional<QString> linkFromArguments(const QStringList& arguments);

}  // namespace diz::app
