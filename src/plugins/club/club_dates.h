#pragma once

// What the club's screens share: the places of a space that a board can hang on, and the
// framework's dates through ICU's skeletons.

#include "plugins/framework/boards/board_place.h"
#include "plugins/framework/records/date_skeleton.h"

#include <QList>
#include <QString>

namespace diz::club {

using plugins::formatSkeleton;

// The space's channels grouped by section, as the place dialog offers them; none without an
// installed account.
QList<plugins::PlaceGroup> spacePlaceGroups(const QString& spaceId);

}  // namespace diz::club
