#pragma once

#include "plugins/framework/boards/accepted_states.h"

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace diz::plugins {

// What the space services over members' records (the space polls, the space date polls) take of
// the account besides its state access, rooms and permission service (accountSpaceService).
struct SpaceRecordParts {
  // The signed-in user's id; none before the session knows it.
  std::function<std::optional<QString>()> ownUserId;
  // Unset: the wall clock.
  std::function<QDateTime()> now;
  // Where the records' owners are kept beyond a run; empty: for the run only.
  OwnerBook owners{};
  // Where the owners are read from (the room's history); empty: from the first version seen.
  RecordHistory history{};
};

}  // namespace diz::plugins
