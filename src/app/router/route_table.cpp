/*
 * Finds the route for a path and gathers what its screen receives. The constructor parses each
 * pattern once into a list parallel to the routes; match() walks it in order and returns the route
 * with its path parameters, which the caller puts into a RouteRequest for arguments().
 */
#include "app/router/route_table.h"

namespace diz::app {

RouteBuildError::RouteBuildError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message) {}

RouteTable::RouteTable(QList<RouteDefinition> routes) : m_routes(std::move(routes)) {
  m_patterns.reserve(m_routes.size());
  for (const RouteDefinition& route : m_routes) m_patterns.append(RoutePattern(route.pattern));
}

std::optional<RouteTable::Match> RouteTable::match(const QString& encodedPath) const {
  for (qsizetype i = 0; i < m_patterns.size(); ++i) {
    // Both lists share the index i. The match points into m_routes, so it lasts only as long as
    // this table keeps its list unchanged.
    if (auto parameters = m_patterns.at(i).match(encodedPath)) return Match{&m_routes.at(i), std::move(*parameters)};
  }
  return std::nullopt;
}

QVariantMap RouteTable::arguments(const RouteDefinition& route, const RouteRequest& request) {
  QVariantMap arguments;
  for (auto it = request.pathParameters.cbegin(); it != request.pathParameters.cend(); ++it) {
    arguments.insert(it.key(), it.value());
  }
  for (const QString& name : route.requiredQuery) {
    const auto value = request.query.constFind(name);
    if (value == request.query.cend()) {
      throw RouteBuildError(QStringLiteral("%1: Abfrageparameter \"%2\" fehlt").arg(route.pattern, name));
    }
    arguments.insert(name, *value);
  }
  for (const QString& name : route.optionalQuery) {
    const auto value = request.query.constFind(name);
    arguments.insert(name, value == request.query.cend() ? QVariant() : QVariant(*value));
  }
  // Inserted last, so its values replace path or query arguments of the same name.
  if (route.moreArguments) arguments.insert(route.moreArguments(request));
  return arguments;
}

}  // namespace diz::app
