/*
 * Rebuilds a room's polls and votes from its timeline messages and sends the user's changes as new
 * events to the same room. fold checks the records, keeps the live ones and replaces the three
 * maps; the getters answer from those maps. The write coroutines do not touch the maps: they send
 * a full record, and the change shows once it comes back and is folded. Votes are matched against
 * a poll's options only when a tally is asked for.
 */
#include "plugins/lists/polls/poll_room_store.h"

#include "plugins/lists/poll_records.h"
#include "shared/local_id.h"

#include <algorithm>

namespace diz::plugins::lists {

namespace {

// Passed for polls and votes alike, as both also share the m_skipped set.
const QString kPollTag = QStringLiteral("Poll");

// {" Ja ", "", "Nein"} becomes {"Ja", "Nein"}. Dropping a blank moves the later options up by one
// index, and votes name options by index.
QStringList trimmedOptions(const QStringList& options) {
  QStringList kept;
  for (const QString& option : options) {
    const QString trimmed = option.trimmed();
    if (!trimmed.isEmpty()) kept.append(trimmed);
  }
  return kept;
}

}  // namespace

// Static because the constructor calls it for the base class, before this object's own members
// exist.
TimelineStoreOptions PollRoomStore::storeOptions() {
  TimelineStoreOptions options;
  options.historyLogLine = QStringLiteral("[Poll] Historie unvollständig: ");
  options.coalesceRebuilds = true;
  return options;
}

PollRoomStore::PollRoomStore(QString roomId, TimelineStoreParts parts)
    : RoomStore(std::move(roomId), std::move(parts), storeOptions()) {}

void PollRoomStore::fold(const QList<backend::DizMessage>& messages) {
  // Read once per fold, so polls without a usable creation time all get the same one and are then
  // ordered by id.
  const qint64 now = nowMicros();
  // The parsed poll is thrown away here: the check only needs fromJson to throw on a key of the
  // wrong type, so the loop below parses content that has passed.
  const RecordGroups pollGroups = withoutMalformed(groupRecordEvents(messages, kChatPollType), kPollTag, m_skipped,
                                                   [now](const Json& content) { ChatPoll::fromJson(content, now); });
  QHash<QString, ChatPoll> polls;
  QHash<QString, QString> creators;
  // Also fills creators, which canManage and creatorOf read later.
  const QHash<QString, const backend::DizMessage*> livePolls =
      liveRecords(pollGroups, ownerRule(messages, kChatPollType), &creators);
  for (auto it = livePolls.cbegin(); it != livePolls.cend(); ++it) {
    ChatPoll poll = ChatPoll::fromJson(*it.value()->content, now);
    // The record's key wins over an id parsed from the content, so the map key and poll.id agree.
    poll.id = it.key();
    polls.insert(it.key(), poll);
  }
  const RecordGroups voteGroups =
      withoutMalformed(groupRecordEvents(messages, kChatPollVoteType, "id", voterFilter("poll_id")), kPollTag,
                       m_skipped, [](const Json& content) { ChatPollVote::fromJson(content); });
  QHash<QString, QMap<QString, ChatPollVote>> votes;
  const QHash<QString, const backend::DizMessage*> liveVotes = liveRecords(voteGroups);
  for (auto it = liveVotes.cbegin(); it != liveVotes.cend(); ++it) {
    ChatPollVote vote = ChatPollVote::fromJson(*it.value()->content);
    // Without a poll id there is no group to put the vote in.
    if (vote.pollId.isEmpty()) continue;
    votes[vote.pollId].insert(vote.voter, vote);
  }
  // Replaced only after everything is parsed: an exception further up leaves the three maps as
  // they were.
  m_polls = std::move(polls);
  m_creators = std::move(creators);
  m_votes = std::move(votes);
}

QList<ChatPoll> PollRoomStore::polls() const {
  QList<ChatPoll> list = m_polls.values();
  // The hash gives its values in no fixed order; the id as last criterion keeps cards with equal
  // times from changing places.
  std::sort(list.begin(), list.end(), [](const ChatPoll& a, const ChatPoll& b) {
    if (a.closed != b.closed) return !a.closed;
    if (a.createdAtMicros != b.createdAtMicros) return a.createdAtMicros > b.createdAtMicros;
    return a.id < b.id;
  });
  return list;
}

std::optional<ChatPoll> PollRoomStore::poll(const QString& pollId) const {
  const auto found = m_polls.constFind(pollId);
  if (found == m_polls.constEnd()) return std::nullopt;
  return *found;
}

// A poll without votes gets an empty map, so its tally has no voters.
ChatPollTally PollRoomStore::tallyOf(const ChatPoll& poll) const { return chatPollTally(poll, m_votes.value(poll.id)); }

// Goes through the tally, so indices outside the poll's options are left out. Both the callback
// and the user id may be absent; the result is then empty.
QList<int> PollRoomStore::ownChoices(const ChatPoll& poll) const {
  const std::optional<QString> own = parts().ownUserId ? parts().ownUserId() : std::nullopt;
  return own ? tallyOf(poll).ownChoices(*own) : QList<int>{};
}

// The test for an empty creator matters: an unknown creator and a missing own id would otherwise
// compare equal.
bool PollRoomStore::canManage(const ChatPoll& poll) const {
  const QString creator = m_creators.value(poll.id);
  const QString own = currentUserId();
  if (!creator.isEmpty() && creator == own) return true;
  return isOwnAdmin();
}

// The returned poll is the record just sent; poll() finds it only after a fold has seen the event.
QCoro::Task<ChatPoll> PollRoomStore::createPoll(bool multiSelect, QStringList options, QString question) {
  ChatPoll poll;
  poll.id = shared::generateLocalId();
  poll.question = question.trimmed();
  poll.options = trimmedOptions(options);
  poll.creator = currentUserId();
  poll.createdAtMicros = nowMicros();
  poll.multiSelect = multiSelect;
  poll.closed = false;
  Json content = poll.toJson();
  co_await sendEvent(kChatPollType, std::move(content));
  co_return poll;
}

// The id, creator, creation time and closed flag carry over from the given poll, which makes the
// event a new version of the same record.
QCoro::Task<void> PollRoomStore::editPoll(ChatPoll poll, bool multiSelect, std::optional<QStringList> options,
                                          QString question) {
  poll.question = question.trimmed();
  if (options) poll.options = trimmedOptions(*options);
  poll.multiSelect = multiSelect;
  Json content = poll.toJson();
  co_await sendEvent(kChatPollType, std::move(content));
}

QCoro::Task<void> PollRoomStore::setClosed(ChatPoll poll, bool closed) {
  poll.closed = closed;
  Json content = poll.toJson();
  co_await sendEvent(kChatPollType, std::move(content));
}

QCoro::Task<void> PollRoomStore::deletePoll(ChatPoll poll) { co_await sendTombstone(kChatPollType, poll.id); }

// Multiple choice with {0, 2} held: option 1 gives {0, 1, 2}, option 2 gives {0}. Single choice
// with {0} held: option 1 gives {1}.
QCoro::Task<void> PollRoomStore::vote(ChatPoll poll, int optionIndex) {
  if (poll.closed || optionIndex < 0 || optionIndex >= poll.options.size()) co_return;
  ChatPollVote vote;
  vote.pollId = poll.id;
  vote.voter = currentUserId();
  const QList<int> current = m_votes.value(poll.id).value(vote.voter).options;
  if (poll.multiSelect) {
    vote.options = current;
    if (vote.options.contains(optionIndex)) {
      vote.options.removeAll(optionIndex);
    } else {
      vote.options.append(optionIndex);
      std::sort(vote.options.begin(), vote.options.end());
    }
  } else if (!current.contains(optionIndex)) {
    // Choosing the held option again skips this, so the options stay empty and toJson marks the
    // vote as deleted.
    vote.options = {optionIndex};
  }
  Json content = vote.toJson();
  co_await sendEvent(kChatPollVoteType, std::move(content));
}

}  // namespace diz::plugins::lists

#include "moc_poll_room_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
