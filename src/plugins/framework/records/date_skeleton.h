#pragma once

// Dates and times through ICU's skeletons ("yMMMd", "E", "Hm", …) in a language and a zone, for
// the families whose screens show dates the way the language writes them.

#include <QDateTime>
#include <QString>
#include <QTimeZone>

namespace diz::plugins {

// The time in the skeleton's best pattern for the language (a code such as "de") and the zone;
// empty when ICU refuses.
QString formatSkeleton(const char* skeleton, const QDateTime& time, const QString& languageCode, const QTimeZone& zone);

}  // namespace diz::plugins
