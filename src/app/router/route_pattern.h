#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::app {

// A path pattern of the route table: literal segments and parameters (a segment that begins
// with ":"), matched against the whole path. A parameter matches one non-empty segment and
// hands it on percent-decoded, so an encoded "/" inside an id never leaves its segment.
class RoutePattern {
 public:
  explicit RoutePattern(const QString& pattern);

  const QString& text() const { return m_text; }
  QStringList parameterNames() const;
  // The parameters by name when the whole path matches; the path as sent, still encoded.
  std::optional<QHash<QString, QString>> match(const QString& encodedPath) const;

 private:
  QString m_text;
  QStringList m_segments;
};

// The segments are split and encoded as ui::encodedSegments and ui::encodePathSegment do them.
// One form per path: each segment decoded and encoded again the same way, so "/log%69n" and
// "/login" are the same location. Characters a segment may hold as they are (":", "@", "!", ...)
// stay readable.
QString canonicalPath(const QString& encodedPath);

}  // namespace diz::app
