/*
 * Keeps date polls as room state and reads them back together with their votes. Reading goes
 * through acceptedDoodles, where m_doodles picks the versions that count, and then through
 * SpaceDoodle::fromState, which turns a content into a poll or refuses it. Votes are joined from
 * the per-voter entries and the older aggregate entry, leaving out answers given to other dates.
 * Writing goes the other way: toContent builds the full content and a coroutine hands it to
 * m_state. The coroutines take a guard from m_lifetime before they suspend and check it after a
 * write before they go on.
 */
#include "plugins/lists/date_polls/space_doodles.h"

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
#include <cmath>

namespace diz::plugins::lists {

namespace {

// A text with a zone is moved to local time; one without a zone, as localIsoText writes it, is
// taken as local already. Where local time is two hours ahead of UTC, 12:00:00Z reads as 14:00.
std::optional<QDateTime> doodleIsoAt(const Json& element) {
  if (!element.is_string()) return std::nullopt;
  const QDateTime parsed = QDateTime::fromString(toQString(element.get<std::string>()), Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  return parsed.toLocalTime();
}

QList<QDateTime> doodleIsoListAt(const Json& content, const char* key) {
  QList<QDateTime> times;
  const auto found = content.find(key);
  if (found == content.end() || !found->is_array()) return times;
  for (const Json& element : *found) {
    if (const std::optional<QDateTime> time = doodleIsoAt(element)) times.append(*time);
  }
  return times;
}

Json doodleIsoList(const QList<QDateTime>& times) {
  Json list = Json::array();
  for (const QDateTime& time : times) list.push_back(toStdString(localIsoText(time)));
  return list;
}

// Cuts toward zero, so 2.9 becomes 2 and -0.5 becomes 0, a "no" and not a missing answer. The
// clamp keeps the cast to int in range: 1e12 becomes 1000000000 instead of undefined behaviour.
int doodleValueOf(const Json& element) {
  if (!element.is_number()) return kDoodleNoAnswer;
  const double value = std::trunc(element.get<double>());
  return std::isfinite(value) ? static_cast<int>(std::clamp(value, -1e9, 1e9)) : kDoodleNoAnswer;
}

}  // namespace

// The texts are built anew from the parsed options and not copied from the stored content. A
// stored 18:00:00 and a stored 18:00:00.000 therefore give the same text, which matters because
// readSpaceDoodleVotes compares these lists as JSON.
Json doodleDatesOf(const SpaceDoodle& doodle) { return doodleIsoList(doodle.options); }

QString localIsoText(const QDateTime& time) {
  // The milliseconds are written even when they are zero (18:30 gives 18:30:00.000), so equal
  // times have equal texts.
  return time.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

// Only a content that is no object or has no "title" is refused. Other keys of an unexpected type
// fall back: a title that is no text becomes empty, a "closed" that is no boolean reads as open.
std::optional<SpaceDoodle> SpaceDoodle::fromState(const QString& stateKey, const Json& content, const QDateTime& now) {
  if (!content.is_object()) return std::nullopt;
  const auto title = content.find("title");
  if (title == content.end()) return std::nullopt;
  SpaceDoodle doodle;
  doodle.id = stateKey;
  doodle.title = title->is_string() ? toQString(title->get<std::string>()) : QString();
  doodle.options = doodleIsoListAt(content, "options");
  doodle.creatorId = plugins::creatorNamedBy(content, "creator_id");
  const auto closed = content.find("closed");
  doodle.closed = closed != content.end() && closed->is_boolean() && closed->get<bool>();
  const auto created = content.find("created_at");
  doodle.createdAt = created != content.end() && created->is_number()
                         ? QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(std::floor(created->get<double>())))
                         : now;
  // Presence alone counts here. An empty "all_day" list means that no option is all day, while a
  // missing one lets isAllDay judge by the time.
  doodle.hasAllDayList = content.contains("all_day");
  doodle.allDayOptions = doodleIsoListAt(content, "all_day");
  return doodle;
}

Json SpaceDoodle::toContent() const {
  return Json{{"title", toStdString(title)},
              {"options", doodleIsoList(options)},
              {"creator_id", toStdString(creatorId)},
              {"closed", closed},
              {"created_at", createdAt.toMSecsSinceEpoch()},
              {"all_day", doodleIsoList(allDayOptions)}};
}

bool SpaceDoodle::isAllDay(const QDateTime& option) const {
  if (hasAllDayList) return allDayOptions.contains(option);
  // Seconds are not looked at, so 00:00:30 also passes as all day.
  const QTime time = option.toLocalTime().time();
  return time.hour() == 0 && time.minute() == 0;
}

QList<int> doodleValuesOf(const Json& list) {
  QList<int> values;
  if (!list.is_array()) return values;
  for (const Json& element : list) values.append(doodleValueOf(element));
  return values;
}

SpaceDoodleVotes aggregateDoodleVotes(const Json& content) {
  SpaceDoodleVotes votes;
  if (!content.is_object()) return votes;
  const auto found = content.find("votes");
  if (found == content.end() || !found->is_object()) return votes;
  for (auto it = found->begin(); it != found->end(); ++it) votes.insert(toQString(it.key()), doodleValuesOf(*it));
  return votes;
}

// A voter with [-1, -1] is left out, one with [-1, 0] is listed, since a "no" is an answer too.
// The order is that of the user ids, from the map.
QStringList doodleParticipants(const SpaceDoodleVotes& votes) {
  QStringList participants;
  for (auto it = votes.cbegin(); it != votes.cend(); ++it) {
    if (std::any_of(it->cbegin(), it->cend(), [](int value) { return value != kDoodleNoAnswer; })) {
      participants.append(it.key());
    }
  }
  return participants;
}

// The all-day test is compared by its result and not by the stored lists. A poll without an
// all-day list and an option at 00:00 equals its edited form whose list names that option, so such
// an edit keeps the votes.
bool sameDoodleOptions(const SpaceDoodle& before, const SpaceDoodle& after) {
  if (before.options != after.options) return false;
  return std::all_of(before.options.cbegin(), before.options.cend(),
                     [&](const QDateTime& option) { return before.isAllDay(option) == after.isAllDay(option); });
}

// m_doodles is built from m_parts because the parameter has already been moved from. This relies
// on m_parts being declared before m_doodles in the class, as members are initialised in that
// order.
SpaceDoodles::SpaceDoodles(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                           std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts)
    : m_state(state),
      m_rooms(rooms),
      m_permissions(std::move(permissions)),
      m_parts(std::move(parts)),
      m_doodles(m_parts.owners, m_parts.history, kSpaceDoodleType) {
  // With the default clock set here, the methods can call m_parts.now without testing it. The
  // ownUserId part has no default and is tested at its use.
  if (!m_parts.now) m_parts.now = [] { return QDateTime::currentDateTime(); };
}

SpaceDoodles& SpaceDoodles::of(backend::AccountGraph& graph) {
  return plugins::accountSpaceService<SpaceDoodles>(graph, QStringLiteral("doodle"));
}

QString SpaceDoodles::ownUserId() const {
  return m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
}

QString SpaceDoodles::memberName(const QString& roomId, const QString& userId) {
  const std::optional<backend::DizUser> member = m_rooms.member(roomId, userId);
  return member && member->displayName ? member->displayName->trimmed() : QString();
}

qint64 SpaceDoodles::levelIn(const QString& roomId, const QString& userId) {
  return plugins::memberLevelIn(m_state.readState(roomId, QStringLiteral("m.room.power_levels"), QString()), userId);
}

// Hands m_doodles the current entries with their senders and two lookups: the creator a content
// names and the level a user has in the room. The level is read from the power levels state anew
// on each call of the lookup.
QMap<QString, Json> SpaceDoodles::acceptedDoodles(const QString& roomId) {
  const auto levelOf = [&](const QString& userId) { return levelIn(roomId, userId); };
  const auto named = [](const QString&, const Json& content) { return plugins::creatorNamedBy(content, "creator_id"); };
  return m_doodles.follow(roomId, m_state.readStatesWithSender(roomId, kSpaceDoodleType), named, levelOf);
}

QList<SpaceDoodle> SpaceDoodles::readSpaceDoodles(const QString& roomId, const QList<SpaceDoodle>& localAdditions) {
  QList<SpaceDoodle> doodles;
  if (m_rooms.hasRoom(roomId)) {
    // Read once for the whole list, so polls without a creation time share one value and the
    // stable sort keeps them in the order of their ids.
    const QDateTime now = m_parts.now();
    const QMap<QString, Json> accepted = acceptedDoodles(roomId);
    for (auto it = accepted.cbegin(); it != accepted.cend(); ++it) {
      if (std::optional<SpaceDoodle> doodle = SpaceDoodle::fromState(it.key(), it.value(), now)) {
        doodles.append(std::move(*doodle));
      }
    }
  }
  for (const SpaceDoodle& added : localAdditions) {
    // The stored version wins over a local addition with the same id, so a poll does not show
    // twice once the state lists it.
    const bool listed =
        std::any_of(doodles.cbegin(), doodles.cend(), [&](const SpaceDoodle& doodle) { return doodle.id == added.id; });
    if (!listed) doodles.append(added);
  }
  std::stable_sort(doodles.begin(), doodles.end(),
                   [](const SpaceDoodle& a, const SpaceDoodle& b) { return a.createdAt > b.createdAt; });
  return doodles;
}

// The fallback is returned in two cases: no accepted version exists for the id, or the accepted
// content is not a poll.
SpaceDoodle SpaceDoodles::readSpaceDoodle(const QString& roomId, const QString& doodleId, const SpaceDoodle& fallback) {
  const QMap<QString, Json> accepted = acceptedDoodles(roomId);
  const auto found = accepted.constFind(doodleId);
  if (found == accepted.constEnd()) return fallback;
  return SpaceDoodle::fromState(doodleId, *found, m_parts.now()).value_or(fallback);
}

SpaceDoodleVotes SpaceDoodles::readSpaceDoodleVotes(const QString& roomId, const QString& doodleId) {
  const QMap<QString, Json> accepted = acceptedDoodles(roomId);
  // Answers given to other dates (before the creator changed them) no longer count.
  std::optional<Json> currentDates;
  if (const auto doodle = accepted.constFind(doodleId); doodle != accepted.cend()) {
    if (const std::optional<SpaceDoodle> read = SpaceDoodle::fromState(doodleId, *doodle, m_parts.now())) {
      currentDates = doodleDatesOf(*read);
    }
  }
  SpaceDoodleVotes perVoter;
  const QHash<QString, Json> ofDoodle =
      plugins::readVoterStates(m_state, roomId, kSpaceDoodleAnswerType).value(doodleId);
  for (auto it = ofDoodle.cbegin(); it != ofDoodle.cend(); ++it) {
    const auto dates = it->find("dates");
    // Only an entry that names its dates can be outdated. One without "dates" counts, and nothing
    // is filtered when the poll itself could not be read.
    if (dates != it->end() && currentDates && *dates != *currentDates) continue;
    const auto answers = it->find("answers");
    perVoter.insert(it.key(), answers == it->end() ? QList<int>() : doodleValuesOf(*answers));
  }
  SpaceDoodleVotes aggregate;
  const backend::StateSenderMap aggregates = m_state.readStatesWithSender(roomId, kSpaceDoodleVotesType);
  if (const auto found = aggregates.constFind(doodleId); found != aggregates.cend()) {
    // The aggregate names many users but has one sender, so it is cut down to that sender's own
    // answers before it is merged.
    aggregate = plugins::ownAggregateVotes(aggregateDoodleVotes(found->content), found->sender);
  }
  return plugins::mergeVoterVotes(perVoter, aggregate);
}

bool SpaceDoodles::canManage(const QString& roomId, const SpaceDoodle& doodle) {
  // Called for its effect on m_doodles and not for its result: it brings the followed versions up
  // to date before creatorOf is asked. The creator named in the passed poll is used only when
  // creatorOf knows none.
  acceptedDoodles(roomId);
  const QString creator = m_doodles.creatorOf(roomId, doodle.id).value_or(doodle.creatorId);
  const QString own = ownUserId();
  if (!creator.isEmpty() && creator == own) return true;
  return m_rooms.isAdmin(roomId);
}

// The parameters of the coroutines are taken by value, as a reference could dangle once the caller
// has gone on during a co_await. The returned poll is the one written and can be passed to
// readSpaceDoodles as a local addition.
QCoro::Task<std::optional<SpaceDoodle>> SpaceDoodles::createSpaceDoodle(QString roomId, QString title,
                                                                        QList<QDateTime> options,
                                                                        QList<QDateTime> allDayOptions) {
  if (!m_rooms.hasRoom(roomId)) co_return std::nullopt;
  SpaceDoodle doodle;
  doodle.id = shared::generateLocalId();
  doodle.title = std::move(title);
  doodle.options = std::move(options);
  doodle.creatorId = ownUserId();
  doodle.closed = false;
  doodle.createdAt = m_parts.now();
  doodle.allDayOptions = std::move(allDayOptions);
  doodle.hasAllDayList = true;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  Json content = doodle.toContent();
  co_await m_state.writeState(roomId, kSpaceDoodleType, doodle.id, std::move(content));
  guard.check();
  co_return doodle;
}

QCoro::Task<void> SpaceDoodles::editSpaceDoodle(QString roomId, SpaceDoodle old, QString title,
                                                QList<QDateTime> options, QList<QDateTime> allDayOptions) {
  // Starts from the old poll so that id, creator, creation time and the closed flag carry over.
  // The old one stays unchanged for the comparison below.
  SpaceDoodle edited = old;
  edited.title = std::move(title);
  edited.options = std::move(options);
  edited.allDayOptions = std::move(allDayOptions);
  edited.hasAllDayList = true;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  Json content = edited.toContent();
  co_await m_state.writeState(roomId, kSpaceDoodleType, edited.id, std::move(content));
  guard.check();
  // A new title alone ends here and leaves the votes untouched. The poll has been written by then,
  // so the votes are emptied only after the new dates are stored.
  if (sameDoodleOptions(old, edited)) co_return;
  Json emptied = Json::object();
  emptied["votes"] = Json::object();
  co_await m_state.writeState(roomId, kSpaceDoodleVotesType, edited.id, std::move(emptied));
  guard.check();
  if (!m_rooms.hasRoom(roomId)) co_return;
  const QHash<QString, Json> voters =
      plugins::readVoterStates(m_state, roomId, kSpaceDoodleAnswerType).value(edited.id);
  for (auto it = voters.cbegin(); it != voters.cend(); ++it) {
    const QString key = shared::pipeKey(edited.id, it.key());
    // An empty object has neither "dates" nor "answers", which readSpaceDoodleVotes reads as an
    // empty list of values.
    co_await m_state.writeState(roomId, kSpaceDoodleAnswerType, key, Json::object());
    guard.check();
  }
}

// The write carries the whole content and not just the flag, so title, options and creator are
// stored as the passed poll holds them.
QCoro::Task<void> SpaceDoodles::closeSpaceDoodle(QString roomId, SpaceDoodle doodle) {
  doodle.closed = true;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  Json content = doodle.toContent();
  co_await m_state.writeState(roomId, kSpaceDoodleType, doodle.id, std::move(content));
  guard.check();
}

QCoro::Task<void> SpaceDoodles::deleteSpaceDoodle(QString roomId, QString doodleId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Deleting means writing an empty content: it has no "title", so fromState no longer reads it as
  // a poll.
  co_await m_state.writeState(roomId, kSpaceDoodleType, doodleId, Json::object());
  guard.check();
  co_await m_state.writeState(roomId, kSpaceDoodleVotesType, doodleId, Json::object());
  guard.check();
}

QCoro::Task<void> SpaceDoodles::voteSpaceDoodle(QString roomId, SpaceDoodle doodle, int optionIndex, int value) {
  if (!m_rooms.hasRoom(roomId)) co_return;
  const QString own = ownUserId();
  // An entry holds the answers to all options, so the stored list is read, changed at one place
  // and written back whole. With three options and a stored [2], the list is filled to [2, -1,
  // -1]; value 0 for index 1 makes it [2, 0, -1].
  QList<int> list = readSpaceDoodleVotes(roomId, doodle.id).value(own);
  while (list.size() < doodle.options.size()) list.append(kDoodleNoAnswer);
  if (optionIndex < 0 || optionIndex >= list.size()) co_return;
  list[optionIndex] = value;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The answer type is asked for at level 0 before the write, so that ordinary members may send
  // their entry.
  plugins::EventLevels levels{{kSpaceDoodleAnswerType, 0}};
  co_await m_permissions->ensureEventPowerLevels(roomId, std::move(levels));
  guard.check();
  Json answers = Json::array();
  for (const int entry : list) answers.push_back(entry);
  Json vote = Json::object();
  vote["doodle_id"] = toStdString(doodle.id);
  vote["answers"] = std::move(answers);
  // Stamps the answer with the dates it was given to; once the poll has other dates,
  // readSpaceDoodleVotes skips it.
  vote["dates"] = doodleDatesOf(doodle);
  co_await plugins::writeVoterState(m_state, roomId, kSpaceDoodleAnswerType, doodle.id, own, std::move(vote));
  guard.check();
}

}  // namespace diz::plugins::lists
