#pragma once

// The per-voter state entries of the room-state polls and date polls: each member's votes under
// the state key parent id + "|" + user id, written by that member alone. A reader takes an entry
// only when its sender is the user of its key (and its "voter", when a text, names the same).

#include "backend/base/json.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QString>

namespace diz::backend {
class RoomStateAccess;
}  // namespace diz::backend

namespace diz::plugins {

// Parent id → user id → the entry's content.
using VoterStates = QHash<QString, QHash<QString, Json>>;

// Writes the user's entry for the parent: {} when `content` is empty (the entry withdrawn), else
// a copy of `content` with "voter" set to the user id. The caller awaits the write.
QCoro::Task<void> writeVoterState(backend::RoomStateAccess& state, QString roomId, QString type, QString parentId,
                                  QString userId, Json content);

// Every valid entry of the type in the room. Skipped: keys without "|" or with nothing before or
// after the first one, empty contents, contents whose sender is not the key's user, contents whose
// "voter" is a text other than the sender.
VoterStates readVoterStates(backend::RoomStateAccess& state, const QString& roomId, const QString& type);

// The aggregate votes (user id → votes) with every user of the per-voter map given that map's
// votes: the per-voter entry wins.
template <class Votes>
QMap<QString, Votes> mergeVoterVotes(const QMap<QString, Votes>& perVoter, const QMap<QString, Votes>& aggregate) {
  QMap<QString, Votes> merged = aggregate;
  for (auto it = perVoter.cbegin(); it != perVoter.cend(); ++it) merged.insert(it.key(), it.value());
  return merged;
}

}  // namespace diz::plugins
