#pragma once

#include "app/router/route_pattern.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <stdexcept>

namespace diz::app {

// What a navigation hands a route's screen: the path parameters, the address's query and the
// extra object.
struct RouteRequest {
  QHash<QString, QString> pathParameters;
  QHash<QString, QString> query;
  QVariant extra;
};

// A route: its pattern, the screen it opens and what that screen is handed. The screen's
// arguments are the path parameters by name, the named query parameters (an optional one that
// is absent is handed as none) and what `moreArguments` adds.
struct RouteDefinition {
  QString pattern;
  // The screen's name, as the placeholder shows it while the screen is not built yet.
  QString screen;
  // The screen's QML file; empty opens the placeholder.
  QUrl source;
  QStringList requiredQuery;
  QStringList optionalQuery;
  std::function<QVariantMap(const RouteRequest&)> moreArguments;
};

// A screen that cannot be built from what the navigation handed it.
class RouteBuildError : public std::runtime_error {
 public:
  explicit RouteBuildError(const QString& message);
  QString message() const { return m_message; }

 private:
  QString m_message;
};

// The routes in matching order: the first pattern that matches the whole path wins.
class RouteTable {
 public:
  struct Match {
    const RouteDefinition* route = nullptr;
    QHash<QString, QString> pathParameters;
  };

  RouteTable() = default;
  explicit RouteTable(QList<RouteDefinition> routes);

  const QList<RouteDefinition>& routes() const { return m_routes; }
  qsizetype size() const { return m_routes.size(); }
  // The first route whose pattern matches the encoded path; none when no pattern does.
  std::optional<Match> match(const QString& encodedPath) const;
  // The screen's arguments; throws RouteBuildError when a required query parameter is missing.
  static QVariantMap arguments(const RouteDefinition& route, const RouteRequest& request);

 private:
  QList<RouteDefinition> m_routes;
  QList<RoutePattern> m_patterns;
};

// The app's routes: every screen that can be reached by a path.
RouteTable appRouteTable();

}  // namespace diz::app
