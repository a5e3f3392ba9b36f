#pragma once

// The per-room store of a chat's polls: folds "com.diz.poll.poll" (versions only from the poll's
// owner, the sender of its first version as the account's book or the room's history names it,
// or members of level 50 or more) and "com.diz.poll.vote" (each member's own vote alone) into the current polls and
// votes, and sends the writes as item events that come back through the timeline.

#include "plugins/framework/history/room_store.h"
#include "plugins/lists/polls/chat_poll.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::plugins::lists {

// The family key of the chat polls' store.
inline const QString kPollStoreFamily = QStringLiteral("poll");

class PollRoomStore : public RoomStore {
  Q_OBJECT

 public:
  static TimelineStoreOptions storeOptions();
  // The screens' load failure line: this + room id + " nicht ladbar: " + error.
  static QString loadFailureText() { return QStringLiteral("Umfragen in "); }

  PollRoomStore(QString roomId, TimelineStoreParts parts);

  // Open polls first, then closed ones; within each the newest created first.
  QList<ChatPoll> polls() const;
  std::optional<ChatPoll> poll(const QString& pollId) const;
  // Poll id → voter → vote.
  const QHash<QString, QMap<QString, ChatPollVote>>& votes() const { return m_votes; }
  ChatPollTally tallyOf(const ChatPoll& poll) const;
  // The own choices in the poll, ascending.
  QList<int> ownChoices(const ChatPoll& poll) const;
  // The poll's owner (the sender of its first version) or the own level 50 or more.
  bool canManage(const ChatPoll& poll) const;
  // The sender of the poll's first version; empty for a poll not held or while unknown.
  QString creatorOf(const QString& pollId) const { return m_creators.value(pollId); }

  QCoro::Task<ChatPoll> createPoll(bool multiSelect, QStringList options, QString question);
  // Without options the old ones stay.
  QCoro::Task<void> editPoll(ChatPoll poll, bool multiSelect, std::optional<QStringList> options, QString question);
  QCoro::Task<void> setClosed(ChatPoll poll, bool closed);
  QCoro::Task<void> deletePoll(ChatPoll poll);
  // Toggles the own choice of the option; nothing for a closed poll or an option it lacks.
  QCoro::Task<void> vote(ChatPoll poll, int optionIndex);

 protected:
  void fold(const QList<backend::DizMessage>& messages) override;

 private:
  QHash<QString, ChatPoll> m_polls;
  QHash<QString, QString> m_creators;
  QHash<QString, QMap<QString, ChatPollVote>> m_votes;
  QSet<QString> m_skipped;
};

}  // namespace diz::plugins::lists
