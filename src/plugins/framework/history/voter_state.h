#pragma once

// The per-voter state entries of the room-state polls and date polls. Each member's votes live
// in one entry whose state key is his user id, {"voter": user id, "entries": {parent id:
// content}}: the home server lets only that user write it (a state key starting with "@" must
// equal the sender), so nobody overwrites or withdraws another member's votes. The older form,
// one entry per parent under parent id + "|" + user id, is still read, but only when its sender
// is the user of its key and the user's own entry does not name the parent.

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

// Sets the user's content for the parent in his own entry (the other parents' contents stay):
// {} when `content` is empty (withdrawn; it also hides an older entry of the parent), else
// `content`. The caller awaits the write.
QCoro::Task<void> writeVoterState(backend::RoomStateAccess& state, QString roomId, QString type, QString parentId,
                                  QString userId, Json content);

// Every valid content of the type in the room. Own entries count only from the user of their
// key; of the older ones, keys without "|" or with nothing before or after the first one, empty
// contents, contents whose sender is not the key's user and contents whose "voter" is a text
// other than the sender are skipped. Empty contents are left out.
VoterStates readVoterStates(backend::RoomStateAccess& state, const QString& roomId, const QString& type);

// The aggregate votes (user id → votes) with every user of the per-voter map given that map's
// votes: the per-voter entry wins.
template <class Votes>
QMap<QString, Votes> mergeVoterVotes(const QMap<QString, Votes>& perVoter, const QMap<QString, Votes>& aggregate) {
  QMap<QString, Votes> merged = aggregate;
  for (auto it = perVoter.cbegin(); it != perVoter.cend(); ++it) merged.insert(it.key(), it.value());
  return merged;
}

// Of an older aggregate entry (all voters of a parent in one content), only what its sender
// holds counts: any member could write it, so it speaks for nobody else.
template <class Votes>
QMap<QString, Votes> ownAggregateVotes(const QMap<QString, Votes>& aggregate, const QString& sender) {
  QMap<QString, Votes> own;
  const auto found = aggregate.constFind(sender);
  if (found != aggregate.cend()) own.insert(sender, found.value());
  return own;
}

}  // namespace diz::plugins
