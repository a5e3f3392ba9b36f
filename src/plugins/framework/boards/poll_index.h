#pragma once

// The polls of a space: one "com.diz.poll" state entry per poll in the space room (state key =
// poll id), each member's choices in his own "com.diz.poll.vote" entry (`voter_state.h`), and in
// an older form all choices of a poll in one "com.diz.poll.votes" entry, of which only its
// sender's own choice counts. The index follows the space's state (this device's pending writes
// included), takes a poll's versions only from its owner or a member of level 50 or more, and
// counts each voter only for options the poll has, once in a single-choice poll. Kept by the
// account graph.

#include "backend/base/lifetime_token.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/space_record_parts.h"

#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {

class PluginPermissionService;

inline const QString kSpacePollType = QStringLiteral("com.diz.poll");
inline const QString kSpacePollVoteType = QStringLiteral("com.diz.poll.vote");
inline const QString kSpacePollVotesType = QStringLiteral("com.diz.poll.votes");

using SpacePoll = SpaceBoard;

// Voter → the option indices he holds.
using PollChoices = QMap<QString, QList<int>>;

// The option indices of a vote list, each element read by its text form as a decimal integer
// (the number 1 and the text "1" alike); elements that do not read as one are dropped.
QList<int> pollIndicesOf(const Json& list);
// The old aggregate {"votes": {"<index>": [voters]}} turned round: voter → indices.
PollChoices aggregatePollChoices(const Json& content);

struct SpacePollTally {
  // Option index → the voters that hold it.
  QMap<int, QStringList> votersByOption;

  // The number of (option, voter) pairs.
  int total() const;
  bool hasVoted(const QString& userId) const;
  QList<int> ownChoices(const QString& userId) const;
  int countOf(int optionIndex) const;
};

// Each voter's indices inside the poll's options, repeated ones once, ascending; a single-choice
// poll keeps the smallest. Without the poll the indices are taken as they are (deduplicated).
SpacePollTally spacePollTally(const std::optional<SpacePoll>& poll, const PollChoices& choices);

class PollIndex {
 public:
  using Parts = SpaceRecordParts;

  PollIndex(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
            std::shared_ptr<PluginPermissionService> permissions, Parts parts);

  // The account's (accountSpaceService), made on first use; gone at sign-out.
  static PollIndex& of(backend::AccountGraph& graph);

  // The space's polls, newest first.
  QList<SpacePoll> pollsOf(const QString& spaceId);
  std::optional<SpacePoll> pollOf(const QString& spaceId, const QString& pollId);
  QList<SpacePoll> pollsForTarget(const QString& spaceId, const QString& targetType, const QString& targetId);
  SpacePollTally tallyOf(const QString& spaceId, const QString& pollId);
  // The tallies of all the polls given, by poll id, reading the space's vote states once.
  QHash<QString, SpacePollTally> talliesOf(const QString& spaceId, const QList<SpacePoll>& polls);
  // What a list of the space's polls shows: the polls given first (those the space does not list
  // yet), then the space's polls, each with its tally and whether the own user manages it; the
  // space's polls and its vote states read once.
  struct PollList {
    QList<SpacePoll> polls;
    QHash<QString, SpacePollTally> tallies;
    QSet<QString> managed;
    // How many of the polls given lead the list: those the space does not list yet.
    qsizetype waiting = 0;
  };
  PollList listOf(const QString& spaceId, const QList<SpacePoll>& first = {});
  // The poll's creator (as its first accepted version names it) or the own level 50 or more.
  bool canManage(const QString& spaceId, const SpacePoll& poll);
  // The ids of the polls given that the own user manages, the space's polls read once.
  QSet<QString> managedOf(const QString& spaceId, const QList<SpacePoll>& polls);

  QCoro::Task<SpacePoll> createPoll(QString spaceId, bool multiSelect, QStringList options, QString question,
                                    QString targetId, QString targetType);
  // Toggles the own choice of the option.
  QCoro::Task<void> vote(QString spaceId, QString pollId, int optionIndex);
  QCoro::Task<void> closePoll(QString spaceId, QString pollId);
  // The poll and its aggregate votes; the per-voter entries stay.
  QCoro::Task<void> deletePoll(QString spaceId, QString pollId);

 private:
  qint64 levelIn(const QString& spaceId, const QString& userId);
  PollChoices choicesOf(const QString& spaceId, const QString& pollId);
  // The same after pollsOf of the space.
  QHash<QString, SpacePollTally> followedTallies(const QString& spaceId, const QList<SpacePoll>& polls);
  QSet<QString> followedManaged(const QString& spaceId, const QList<SpacePoll>& polls);

  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  std::shared_ptr<PluginPermissionService> m_permissions;
  Parts m_parts;
  AcceptedStates m_polls;
  backend::LifetimeToken m_lifetime{"PollIndex"};
};

}  // namespace diz::plugins
