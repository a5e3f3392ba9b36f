#pragma once

// The votes of single members in room state (the room-state kinds of polls and date polls): one
// entry per member and record under the state key parent id + "|" + user id, its content the
// vote fields plus "voter" = the user id; {} withdraws the entry. An entry counts only as written
// by the member its key names.

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

namespace diz::backend {
class RoomStateAccess;
}

namespace diz::plugins {

// Parent id → (user id → content).
using VoterStates = QMap<QString, QMap<QString, Json>>;

// The entries whose key is parent id "|" user id with both parts non-empty, whose content is a
// non-empty object written by that user, and whose "voter", when a text, is that user too.
VoterStates voterStatesOf(const backend::StateSenderMap& entries);
VoterStates readVoterStates(backend::RoomStateAccess& state, const QString& roomId, const QString& type);

// Writes the member's entry: {} for an empty content, else the content with "voter" = the user.
QCoro::Task<void> writeVoterState(backend::RoomStateAccess& state, QString roomId, QString type, QString parentId,
                                  QString userId, Json content);

// The aggregate's votes with every member of the per-voter map given that map's list: a member's
// own entry wins over what the aggregate holds for him.
template <typename Votes>
QMap<QString, Votes> mergeVoterVotes(const QMap<QString, Votes>& perVoter, QMap<QString, Votes> aggregate) {
  for (auto it = perVoter.cbegin(); it != perVoter.cend(); ++it) aggregate.insert(it.key(), it.value());
  return aggregate;
}

}  // namespace diz::plugins
