/*
 * Passes the name through the shared sanitizer, then catches results unusable as a file name.
 */
#include "plugins/framework/records/safe_file_name.h"

#include "shared/media_file.h"

#include <algorithm>

namespace diz::plugins {

QString safeFileName(const QString& name) {
  QString safe = shared::sanitizeFileName(name);
  const bool dotsOnly = std::all_of(safe.cbegin(), safe.cend(), [](QChar c) { return c == QLatin1Char('.'); });
  // A name like ".." would otherwise mean a directory.
  if (safe.isEmpty() || dotsOnly) return QStringLiteral("datei");
  return safe;
}

}  // namespace diz::plugins
