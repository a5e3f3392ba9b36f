/*
 * Splits paths into segments first and percent-decodes each one afterwards, so an encoded slash
 * stays inside its segment. canonicalPath joins them again into one spelling that the redirect can
 * compare as text, while RoutePattern keeps its pattern split and compares it position by
 * position.
 */
#include "app/router/route_pattern.h"

#include "ui/navigation.h"

#include <QUrl>

namespace diz::app {

namespace {
QString decodeSegment(const QString& segment) { return QUrl::fromPercentEncoding(segment.toUtf8()); }
}  // namespace

QString canonicalPath(const QString& encodedPath) {
  const QStringList segments = ui::encodedSegments(encodedPath);
  QString path;
  for (const QString& segment : segments) path += QLatin1Char('/') + ui::encodePathSegment(decodeSegment(segment));
  // A path without segments leaves the string empty and becomes the root.
  return path.isEmpty() ? QStringLiteral("/") : path;
}

RoutePattern::RoutePattern(const QString& pattern) : m_text(pattern), m_segments(ui::encodedSegments(pattern)) {}

QStringList RoutePattern::parameterNames() const {
  QStringList names;
  for (const QString& segment : m_segments) {
    if (segment.startsWith(QLatin1Char(':'))) names << segment.mid(1);
  }
  return names;
}

// For example "/chat/:id" against "/chat/a%2Fb" compares two segments and gives id "a/b". A match
// without parameters returns an empty hash, not nullopt.
std::optional<QHash<QString, QString>> RoutePattern::match(const QString& encodedPath) const {
  const QStringList segments = ui::encodedSegments(encodedPath.isEmpty() ? QStringLiteral("/") : encodedPath);
  if (segments.size() != m_segments.size()) return std::nullopt;
  QHash<QString, QString> parameters;
  for (qsizetype i = 0; i < segments.size(); ++i) {
    const QString value = decodeSegment(segments.at(i));
    const QString& expected = m_segments.at(i);
    if (expected.startsWith(QLatin1Char(':'))) {
      if (value.isEmpty()) return std::nullopt;
      parameters.insert(expected.mid(1), value);
    } else if (value != expected) {
      return std::nullopt;
    }
  }
  return parameters;
}

}  // namespace diz::app
