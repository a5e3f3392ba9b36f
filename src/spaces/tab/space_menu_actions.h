#pragma once

// The actions of a space tile's sheet that reach beyond the rail: switching all of a space's
// channels quiet or loud.

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::backend {
class RoomsFacade;
}

namespace diz::notifications {
class SpaceStille;
}

namespace diz::spacenav {

struct QuietSwitchOutcome {
  int switched = 0;
  int failures = 0;
  // "Nicht alle Kanäle konnten umgestellt werden. Bitte versuche es noch einmal." when any failed.
  std::optional<QString> failureText() const;
};

// Keeps the quiet space channels among `channelIds`, puts them on (loud) or takes them off
// (quiet) the loud list, then moves each from mentions only to all (loud) or from all to
// mentions only (quiet); other levels stay. A failing room is logged and counted.
QCoro::Task<QuietSwitchOutcome> switchSpaceChannels(backend::RoomsFacade& rooms, notifications::SpaceStille& stille,
                                                    QStringList channelIds, bool makeLoud);

}  // namespace diz::spacenav
