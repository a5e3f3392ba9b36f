/*
 * Reads a space's polls and votes from room state, counts them and writes changes back as state
 * entries. Reading goes through pollsOf, which lets m_polls sort out the accepted versions; the
 * tallies then join each voter's own entry with the older aggregate entry and pass the result to
 * spacePollTally. No tally is stored: each call counts afresh from the state. The writing
 * coroutines take a guard on m_lifetime before they wait and check it afterwards, before they
 * touch members again.
 */
#include "plugins/framework/boards/poll_index.h"

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/history/voter_state.h"
#include "plugins/framework/permissions/plugin_permission_service.h"
#include "shared/local_id.h"

#include <algorithm>

namespace diz::plugins {

namespace {

// The whole text must be a decimal integer: "2" gives 2, while "1.5", "true" and "" give nothing.
std::optional<int> pollDecimalIndex(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? std::optional<int>(value) : std::nullopt;
}

// Texts are taken directly because dump() would put quotes around them; the number 1 becomes "1".
QString pollTextForm(const Json& element) {
  return element.is_string() ? toQString(element.get<std::string>()) : toQString(element.dump());
}

// The aggregate entry of the poll, only with what its sender holds.
PollChoices ownAggregateChoices(const backend::StateSenderMap& aggregates, const QString& pollId) {
  const auto found = aggregates.constFind(pollId);
  if (found == aggregates.cend()) return {};
  return ownAggregateVotes(aggregatePollChoices(found->content), found->sender);
}

}  // namespace

QList<int> pollIndicesOf(const Json& list) {
  QList<int> indices;
  if (!list.is_array()) return indices;
  for (const Json& element : list) {
    if (const std::optional<int> index = pollDecimalIndex(pollTextForm(element))) indices.append(*index);
  }
  return indices;
}

// {"0": ["a", "b"], "2": ["a"]} becomes a: [0, 2] and b: [0]. A key that is no decimal integer, or
// whose value is no list, is skipped without affecting the others. A voter listed twice under one
// option gets its index twice; spacePollTally removes the repetition.
PollChoices aggregatePollChoices(const Json& content) {
  PollChoices choices;
  if (!content.is_object()) return choices;
  const auto votes = content.find("votes");
  if (votes == content.end() || !votes->is_object()) return choices;
  for (auto entry = votes->begin(); entry != votes->end(); ++entry) {
    const std::optional<int> index = pollDecimalIndex(toQString(entry.key()));
    if (!index || !entry.value().is_array()) continue;
    for (const Json& voter : entry.value()) choices[pollTextForm(voter)].append(*index);
  }
  return choices;
}

// A voter with two options in a multiple-choice poll counts twice: with a on options 0 and 2 and b
// on option 0 the total is 3.
int SpacePollTally::total() const {
  int sum = 0;
  for (const QStringList& voters : votersByOption) sum += static_cast<int>(voters.size());
  return sum;
}

bool SpacePollTally::hasVoted(const QString& userId) const {
  return std::any_of(votersByOption.cbegin(), votersByOption.cend(),
                     [&](const QStringList& voters) { return voters.contains(userId); });
}

QList<int> SpacePollTally::ownChoices(const QString& userId) const {
  QList<int> own;
  // The map runs in key order, so the indices come out ascending.
  for (auto it = votersByOption.cbegin(); it != votersByOption.cend(); ++it) {
    if (it.value().contains(userId)) own.append(it.key());
  }
  return own;
}

int SpacePollTally::countOf(int optionIndex) const {
  // value() yields an empty list for an option nobody holds, so the count is 0 and the map gains
  // no entry.
  return static_cast<int>(votersByOption.value(optionIndex).size());
}

// For a poll with three options and a voter's indices [2, 5, 1, 2], 5 is dropped as out of range
// and the second 2 as repeated, leaving [1, 2]. A multiple-choice poll counts both, a
// single-choice poll only 1. An option without voters has no key in the map.
SpacePollTally spacePollTally(const std::optional<SpacePoll>& poll, const PollChoices& choices) {
  SpacePollTally tally;
  for (auto it = choices.cbegin(); it != choices.cend(); ++it) {
    QList<int> kept;
    for (const int index : it.value()) {
      if (poll && (index < 0 || index >= poll->options.size())) continue;
      if (!kept.contains(index)) kept.append(index);
    }
    std::sort(kept.begin(), kept.end());
    // Must come before first() below, which needs a list with at least one element.
    if (kept.isEmpty()) continue;
    if (poll && !poll->multiSelect) kept = {kept.first()};
    for (const int index : kept) tally.votersByOption[index].append(it.key());
  }
  return tally;
}

// m_polls is built from m_parts, not from the parameter, which has been moved from by then. This
// relies on m_parts being declared before m_polls in the class, as members are initialised in that
// order.
PollIndex::PollIndex(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                     std::shared_ptr<PluginPermissionService> permissions, Parts parts)
    : m_state(state),
      m_rooms(rooms),
      m_permissions(std::move(permissions)),
      m_parts(std::move(parts)),
      m_polls(m_parts.owners, m_parts.history, kSpacePollType) {
  if (!m_parts.now) m_parts.now = [] { return QDateTime::currentDateTime(); };
}

PollIndex& PollIndex::of(backend::AccountGraph& graph) {
  return accountSpaceService<PollIndex>(graph, QStringLiteral("poll"));
}

// Reads the power levels anew on each call, so a changed level takes effect at the next reading of
// the polls.
qint64 PollIndex::levelIn(const QString& spaceId, const QString& userId) {
  return memberLevelIn(m_state.readState(spaceId, QStringLiteral("m.room.power_levels"), QString()), userId);
}

// The raw entries pass through m_polls.follow first, which gets the creator each content names and
// the level lookup; only what it returns is parsed, and an entry that does not parse is left out.
// canManage and managedOf call this before they ask m_polls for a creator.
QList<SpacePoll> PollIndex::pollsOf(const QString& spaceId) {
  const auto levelOf = [&](const QString& userId) { return levelIn(spaceId, userId); };
  const auto named = [](const QString&, const Json& content) { return creatorNamedBy(content, "creator"); };
  const QMap<QString, Json> accepted =
      m_polls.follow(spaceId, m_state.readStatesWithSender(spaceId, kSpacePollType), named, levelOf);
  // Taken once, so that all polls of the list are parsed against the same moment.
  const QDateTime now = m_parts.now();
  QList<SpacePoll> polls;
  for (auto it = accepted.cbegin(); it != accepted.cend(); ++it) {
    if (std::optional<SpacePoll> poll = parseSpaceBoard(SpaceBoardKind::poll, it.key(), it.value(), now)) {
      polls.append(std::move(*poll));
    }
  }
  sortSpaceBoards(SpaceBoardKind::poll, polls);
  return polls;
}

std::optional<SpacePoll> PollIndex::pollOf(const QString& spaceId, const QString& pollId) {
  for (SpacePoll& poll : pollsOf(spaceId)) {
    // The list is a temporary of this call, so the poll can be moved out of it.
    if (poll.id == pollId) return std::move(poll);
  }
  return std::nullopt;
}

QList<SpacePoll> PollIndex::pollsForTarget(const QString& spaceId, const QString& targetType, const QString& targetId) {
  // The qualification is needed: the plain name would find this method, not the free function that
  // filters a list.
  return plugins::pollsForTarget(pollsOf(spaceId), targetType, targetId);
}

PollChoices PollIndex::choicesOf(const QString& spaceId, const QString& pollId) {
  // The polls first: the aggregate takes its creator from them.
  const backend::StateSenderMap aggregates = m_state.readStatesWithSender(spaceId, kSpacePollVotesType);
  PollChoices perVoter;
  const VoterStates voters = readVoterStates(m_state, spaceId, kSpacePollVoteType);
  const QHash<QString, Json> ofPoll = voters.value(pollId);
  for (auto it = ofPoll.cbegin(); it != ofPoll.cend(); ++it) {
    const auto options = it.value().find("options");
    // A voter's entry without "options" is inserted as an empty list, not left out, so
    // mergeVoterVotes still learns that the voter has an entry of his own.
    perVoter.insert(it.key(), options == it.value().end() ? QList<int>() : pollIndicesOf(*options));
  }
  return mergeVoterVotes(perVoter, ownAggregateChoices(aggregates, pollId));
}

SpacePollTally PollIndex::tallyOf(const QString& spaceId, const QString& pollId) {
  const PollChoices choices = choicesOf(spaceId, pollId);
  return spacePollTally(pollOf(spaceId, pollId), choices);
}

QHash<QString, SpacePollTally> PollIndex::talliesOf(const QString& spaceId, const QList<SpacePoll>& polls) {
  pollsOf(spaceId);
  return followedTallies(spaceId, polls);
}

// With A and B given and B and C stored, the list is A, B, C with waiting 1: for B the stored
// version is shown, not the one given. Comparison is by id alone.
PollIndex::PollList PollIndex::listOf(const QString& spaceId, const QList<SpacePoll>& first) {
  const QList<SpacePoll> stored = pollsOf(spaceId);
  PollList list;
  for (const SpacePoll& poll : first) {
    const bool listed =
        std::any_of(stored.cbegin(), stored.cend(), [&](const SpacePoll& known) { return known.id == poll.id; });
    if (!listed) list.polls.append(poll);
  }
  // Taken before the stored polls are appended, while the list holds only the given ones.
  list.waiting = list.polls.size();
  list.polls.append(stored);
  list.tallies = followedTallies(spaceId, list.polls);
  list.managed = followedManaged(spaceId, list.polls);
  return list;
}

// Reads both kinds of vote entries once and then picks each poll's share, instead of calling
// tallyOf per poll, which would read them again every time. Each poll given gets a tally, an empty
// one if nobody voted.
QHash<QString, SpacePollTally> PollIndex::followedTallies(const QString& spaceId, const QList<SpacePoll>& polls) {
  const backend::StateSenderMap aggregates = m_state.readStatesWithSender(spaceId, kSpacePollVotesType);
  const VoterStates voters = readVoterStates(m_state, spaceId, kSpacePollVoteType);
  QHash<QString, SpacePollTally> tallies;
  tallies.reserve(polls.size());
  for (const SpacePoll& poll : polls) {
    PollChoices perVoter;
    const QHash<QString, Json> ofPoll = voters.value(poll.id);
    for (auto it = ofPoll.cbegin(); it != ofPoll.cend(); ++it) {
      const auto options = it.value().find("options");
      perVoter.insert(it.key(), options == it.value().end() ? QList<int>() : pollIndicesOf(*options));
    }
    tallies.insert(poll.id, spacePollTally(poll, mergeVoterVotes(perVoter, ownAggregateChoices(aggregates, poll.id))));
  }
  return tallies;
}

bool PollIndex::canManage(const QString& spaceId, const SpacePoll& poll) {
  pollsOf(spaceId);
  // The creator known to m_polls comes before the one in the poll passed in; the latter serves
  // only for a poll m_polls has no creator for.
  const QString creator = m_polls.creatorOf(spaceId, poll.id).value_or(poll.creator);
  const QString own = m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
  // Without the check for empty, a poll with no creator would belong to a user whose own id is
  // unknown, as both would be "".
  if (!creator.isEmpty() && creator == own) return true;
  return m_rooms.ownPowerLevel(spaceId) >= AcceptedStates::kEditorLevel;
}

QSet<QString> PollIndex::managedOf(const QString& spaceId, const QList<SpacePoll>& polls) {
  pollsOf(spaceId);
  return followedManaged(spaceId, polls);
}

// Applies the rule of canManage to many polls, with the own id and level read once before the
// loop. At editor level all the polls given are included, whoever created them.
QSet<QString> PollIndex::followedManaged(const QString& spaceId, const QList<SpacePoll>& polls) {
  const QString own = m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
  const bool admin = m_rooms.ownPowerLevel(spaceId) >= AcceptedStates::kEditorLevel;
  QSet<QString> managed;
  for (const SpacePoll& poll : polls) {
    const QString creator = m_polls.creatorOf(spaceId, poll.id).value_or(poll.creator);
    if (admin || (!creator.isEmpty() && creator == own)) managed.insert(poll.id);
  }
  return managed;
}

// Returns the poll as it was written, so the caller can show it at once, for instance as a leading
// poll in listOf. If the write throws, the exception reaches the caller and no poll is returned.
QCoro::Task<SpacePoll> PollIndex::createPoll(QString spaceId, bool multiSelect, QStringList options, QString question,
                                             QString targetId, QString targetType) {
  SpacePoll poll;
  poll.id = shared::generateLocalId();
  poll.name = std::move(question);
  poll.options = std::move(options);
  poll.creator = m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
  poll.createdAt = m_parts.now();
  poll.targetType = std::move(targetType);
  poll.targetId = std::move(targetId);
  // Reads poll.targetType because the parameter was moved from above. Any type other than
  // "section" is placed as a channel.
  poll.placeKind = poll.targetType == QStringLiteral("section") ? PlaceKind::section : PlaceKind::channel;
  poll.multiSelect = multiSelect;
  poll.closed = false;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  Json content = spaceBoardToJson(SpaceBoardKind::poll, poll);
  co_await m_state.writeState(spaceId, kSpacePollType, poll.id, std::move(content));
  guard.check();
  co_return poll;
}

// Writes the member's whole new choice, not a difference. Without an own user id nothing is
// written.
QCoro::Task<void> PollIndex::vote(QString spaceId, QString pollId, int optionIndex) {
  const std::optional<QString> own = m_parts.ownUserId ? m_parts.ownUserId() : std::nullopt;
  if (!own || own->isEmpty()) co_return;
  const std::optional<SpacePoll> poll = pollOf(spaceId, pollId);
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Asks for level 0 on the vote type before the vote is written, since members without a raised
  // level must be able to send it.
  EventLevels levels{{kSpacePollVoteType, 0}};
  co_await m_permissions->ensureEventPowerLevels(spaceId, std::move(levels));
  guard.check();
  // Read after the wait above, so the toggle starts from the choice held now and not from one that
  // may have changed meanwhile.
  const QList<int> current = tallyOf(spaceId, pollId).ownChoices(*own);
  QList<int> chosen;
  // Single choice replaces: holding 1, a vote for 2 gives [2] and a vote for 1 gives []. A poll
  // that was not found is treated the same way.
  if (!poll || !poll->multiSelect) {
    if (!current.contains(optionIndex)) chosen = {optionIndex};
  } else {
    // Multiple choice adds or removes one index: from [0, 2] a vote for 1 gives [0, 1, 2], a vote
    // for 2 gives [0].
    chosen = current;
    if (chosen.contains(optionIndex)) {
      chosen.removeAll(optionIndex);
    } else {
      chosen.append(optionIndex);
      std::sort(chosen.begin(), chosen.end());
    }
  }
  Json list = Json::array();
  for (const int index : chosen) list.push_back(index);
  // The withdrawn choice keeps its entry with an empty list.
  Json vote = Json::object();
  vote["poll_id"] = toStdString(pollId);
  vote["options"] = std::move(list);
  co_await writeVoterState(m_state, spaceId, kSpacePollVoteType, pollId, *own, std::move(vote));
  guard.check();
}

// Writes the complete poll with only closed changed, as a state write replaces the entry's whole
// content. An unknown poll is left alone, so no entry is created for it.
QCoro::Task<void> PollIndex::closePoll(QString spaceId, QString pollId) {
  std::optional<SpacePoll> poll = pollOf(spaceId, pollId);
  if (!poll) co_return;
  poll->closed = true;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  Json content = spaceBoardToJson(SpaceBoardKind::poll, *poll);
  co_await m_state.writeState(spaceId, kSpacePollType, pollId, std::move(content));
  guard.check();
}

QCoro::Task<void> PollIndex::deletePoll(QString spaceId, QString pollId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The poll goes first: if this write throws, the aggregate votes are still there and the poll
  // keeps its count.
  co_await m_state.writeState(spaceId, kSpacePollType, pollId, Json::object());
  guard.check();
  co_await m_state.writeState(spaceId, kSpacePollVotesType, pollId, Json::object());
  guard.check();
}

}  // namespace diz::plugins
