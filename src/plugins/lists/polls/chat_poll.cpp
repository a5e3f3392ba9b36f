/*
 * Converts chat polls and their votes to and from JSON and counts the votes. The fromJson
 * functions pass on the WrongKeyType of the key readers, while toJson writes the form they read.
 * chatPollTally then cleans the choices against the poll, and ChatPollTally answers questions from
 * the result.
 */
#include "plugins/lists/polls/chat_poll.h"

#include "base/text.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/lists/poll_records.h"

#include <algorithm>

namespace diz::plugins::lists {

QDateTime ChatPoll::createdAt() const { return localTimeOfMicros(createdAtMicros); }

Json ChatPoll::toJson() const {
  Json list = Json::array();
  for (const QString& option : options) list.push_back(toStdString(option));
  return Json{{"id", toStdString(id)},
              {"question", toStdString(question)},
              {"options", list},
              {"creator", toStdString(creator)},
              {"created_at", toStdString(utcMicrosText(createdAtMicros))},
              {"multi_select", multiSelect},
              {"closed", closed}};
}

ChatPoll ChatPoll::fromJson(const Json& content, qint64 nowMicros) {
  ChatPoll poll;
  poll.id = textKey(content, "id");
  poll.question = textKey(content, "question");
  poll.options = textListKey(content, "options");
  poll.creator = textKey(content, "creator");
  const std::optional<QString> created = optionalTextKey(content, "created_at");
  // A missing or unreadable time becomes nowMicros, but a "created_at" that is no text has already
  // thrown.
  poll.createdAtMicros = (created ? parseIsoMicros(*created) : std::nullopt).value_or(nowMicros);
  poll.multiSelect = boolKey(content, "multi_select", false);
  poll.closed = boolKey(content, "closed", false);
  return poll;
}

QString ChatPollVote::recordId() const { return voterRecordId(pollId, voter); }

Json ChatPollVote::toJson() const {
  Json list = Json::array();
  for (const int option : options) list.push_back(option);
  Json json{{"id", toStdString(recordId())},
            {"poll_id", toStdString(pollId)},
            {"voter", toStdString(voter)},
            {"options", list}};
  // A vote without choices is a withdrawn one and is marked as deleted.
  if (options.isEmpty()) json["deleted"] = true;
  return json;
}

ChatPollVote ChatPollVote::fromJson(const Json& content) {
  ChatPollVote vote;
  vote.pollId = textKey(content, "poll_id");
  vote.voter = textKey(content, "voter");
  // Indexes are accepted as numbers or as texts. From [1, "2", "x", 1.5] the choices 1 and 2
  // remain; the rest is dropped without an error.
  for (const QString& text : textListKey(content, "options")) {
    bool ok = false;
    const int index = text.toInt(&ok, 10);
    if (ok) vote.options.append(index);
  }
  return vote;
}

QList<int> ChatPollTally::ownChoices(const QString& userId) const {
  QList<int> own;
  for (auto it = votersByOption.cbegin(); it != votersByOption.cend(); ++it) {
    if (it.value().contains(userId)) own.append(it.key());
  }
  return own;
}

QStringList ChatPollTally::votersOf(int optionIndex) const { return votersByOption.value(optionIndex); }

// The share is of voters and not of choices, so with multiple choice the shares can add up to more
// than 1. If one voter picks 0 and 1 and another only 1, they are 0.5 and 1.
double ChatPollTally::shareOf(int optionIndex) const {
  if (voterCount == 0) return 0;
  return static_cast<double>(votersOf(optionIndex).size()) / voterCount;
}

// Drops indexes outside the options and repeated ones; a voter left with none is not counted. With
// four options, [3, 1, 1, 9] is cut to [3, 1] and sorted to [1, 3]. A single-choice poll keeps
// just the lowest, here 1.
ChatPollTally chatPollTally(const ChatPoll& poll, const QMap<QString, ChatPollVote>& votes) {
  ChatPollTally tally;
  for (auto it = votes.cbegin(); it != votes.cend(); ++it) {
    QList<int> kept;
    for (const int index : it.value().options) {
      if (index >= 0 && index < poll.options.size() && !kept.contains(index)) kept.append(index);
    }
    if (kept.isEmpty()) continue;
    std::sort(kept.begin(), kept.end());
    if (!poll.multiSelect) kept = {kept.first()};
    for (const int index : kept) tally.votersByOption[index].append(it.key());
    ++tally.voterCount;
  }
  return tally;
}

}  // namespace diz::plugins::lists
