#pragma once

// What the club's screens share: dates and times through ICU's skeletons in a language and a
// zone, and the places of a space that a board can hang on.

#include "plugins/framework/boards/board_place.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QTimeZone>

namespace diz::club {

// The time in the skeleton's best pattern ("yMMMd", "Hm", …) for the language (a code such as
// "de") and the zone; empty when ICU refuses.
QString formatSkeleton(const char* skeleton, const QDateTime& time, const QString& languageCode, const QTimeZone& zone);

// The space's channels grouped by section, as the place dialog offers them; none without an
// installed account.
QList<plugins::PlaceGroup> spacePlaceGroups(const QString& spaceId);

}  // namespace diz::club
