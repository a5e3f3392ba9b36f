#pragma once

// The polls of a chat: "com.diz.poll.poll" carries a poll, "com.diz.poll.vote" one member's
// choice in it (record id poll id + ":" + voter), both timeline items of the room.

#include "backend/base/json.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace diz::plugins::lists {

inline const QString kChatPollType = QStringLiteral("com.diz.poll.poll");
inline const QString kChatPollVoteType = QStringLiteral("com.diz.poll.vote");

struct ChatPoll {
  QString id;
  QString question;
  QStringList options;
  // The creator the content names; who may manage the poll is its owner, the sender of its first
  // version.
  QString creator;
  // Microseconds since the epoch, so a version read and written again keeps its time.
  qint64 createdAtMicros = 0;
  bool multiSelect = false;
  bool closed = false;

  QDateTime createdAt() const;
  // "id", "question", "options", "creator", "created_at", "multi_select", "closed".
  Json toJson() const;
  // Missing keys take their defaults; a present key of another type throws WrongKeyType.
  // `nowMicros` stands for a missing or malformed "created_at".
  static ChatPoll fromJson(const Json& content, qint64 nowMicros);

  bool operator==(const ChatPoll&) const = default;
};

struct ChatPollVote {
  QString pollId;
  QString voter;
  // Ascending, as the writer keeps them.
  QList<int> options;

  QString recordId() const;
  // "id", "poll_id", "voter", "options", and "deleted": true when the options are empty.
  Json toJson() const;
  // Each option by its text form as a decimal integer, others dropped; a present key of another
  // type throws WrongKeyType.
  static ChatPollVote fromJson(const Json& content);

  bool operator==(const ChatPollVote&) const = default;
};

struct ChatPollTally {
  QMap<int, QStringList> votersByOption;
  int voterCount = 0;

  QList<int> ownChoices(const QString& userId) const;
  QStringList votersOf(int optionIndex) const;
  // The option's voters against all voters; 0 without voters.
  double shareOf(int optionIndex) const;
};

// The votes held under a poll: each voter's indices inside the options, once each, ascending;
// a single-choice poll keeps the smallest; a voter left with none is not counted.
ChatPollTally chatPollTally(const ChatPoll& poll, const QMap<QString, ChatPollVote>& votes);

}  // namespace diz::plugins::lists
