/*
 * Keeps a room's proposals, published events and answers in its state and decides which of the
 * entries found there count. A read goes through entriesOf, which credits this device's own writes
 * to the own user, then through acceptedRequests or acceptedEvents, which drop versions from
 * senders without the right, and ends in parsing and sorting; answers are checked one by one
 * instead. Every change goes through write(), which records its content in m_ownWrites until a
 * refusal signal takes it out. New proposals also wait in m_pending so that they can be listed
 * before the state has them. A coroutine that uses members after an await checks its lifetime
 * guard first.
 */
#include "plugins/calendar/community/community_event_service.h"

#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/permissions/plugin_permission_service.h"
#include "plugins/framework/records/iso_micros.h"
#include "ui/i18n.h"

#include <QUuid>

#include <algorithm>

namespace diz::plugins::calendar {

namespace {

const QString kCommunityPowerLevelsType = QStringLiteral("m.room.power_levels");

// Stable, so events with the same start keep the order they were appended in: for the accepted
// ones that is ascending event id, with pending proposals behind them.
void sortCommunityByStart(QList<CommunityEvent>& events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const CommunityEvent& a, const CommunityEvent& b) { return a.start < b.start; });
}

}  // namespace

backend::StateSenderMap CommunityEventService::entriesOf(const QString& roomId, const QString& type) {
  // The reads lay this device's writes the server has not echoed over the state as the own
  // user's; a write whose content the state already holds from another member counts as the own
  // as well, until the server echoes it.
  backend::StateSenderMap entries = m_state.readStatesWithSender(roomId, type);
  // Without a known user or a remembered write there is nobody to credit and nothing to compare,
  // so the entries go back untouched.
  const QString own = ownUserId();
  if (own.isEmpty() || m_ownWrites.isEmpty()) return entries;
  const QString prefix = roomId + QLatin1Char('|') + type + QLatin1Char('|');
  // Looked at without changing the map: most reads change nothing, and a change copies it.
  QStringList owned;
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
    if (it->sender != own && isOwnWrite(prefix + it.key(), it->content)) owned.append(it.key());
  }
  for (const QString& key : owned) entries[key].sender = own;
  return entries;
}

// Compares the whole content, not just the key: once another member has put something different
// under the same key, the comparison fails and the entry keeps its real sender.
bool CommunityEventService::isOwnWrite(const QString& writeKey, const Json& content) const {
  const auto written = m_ownWrites.constFind(writeKey);
  return written != m_ownWrites.cend() && *written == content;
}

// The arguments are taken by value because the coroutine goes on using them after the caller's
// statement may have ended. If the state access throws, m_ownWrites is not touched and still holds
// the content of the previous write under this key.
QCoro::Task<void> CommunityEventService::write(QString roomId, QString type, QString stateKey, Json content) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString note = roomId + QLatin1Char('|') + type + QLatin1Char('|') + stateKey;
  // Read before the await, so that a refusal arriving during the write can be told apart from
  // earlier ones. With 2 refusals on record, one more during the await makes it 3; 3 differs from
  // 2, and the content is not remembered.
  const quint64 refusedBefore = m_refusals.value(note);
  co_await m_state.writeState(roomId, type, stateKey, content);
  // The service is freed at sign-out, which can happen while the write is suspended, so this has
  // to stand before the next use of a member.
  guard.check();
  // Refused already while it was taken: nothing of it counts as the own.
  if (m_refusals.value(note) == refusedBefore) m_ownWrites.insert(note, content);
}

QString noPermissionText() {
  return ui::I18n::pickLocalized(
      ui::I18n::languageMap({u"Keine Berechtigung", u"No permission", u"Geen toestemming", u"Aucune autorisation",
                             u"Sin permiso", u"Nessuna autorizzazione", u"Sem permissão"}));
}

// m_requests is built from m_parts, since the parameter has been moved from by then. Members are
// initialised in the order of their declaration, so m_parts must stay declared before m_requests
// in the class.
CommunityEventService::CommunityEventService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                             std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts)
    : m_state(state),
      m_rooms(rooms),
      m_permissions(std::move(permissions)),
      m_parts(std::move(parts)),
      m_requests(m_parts.owners, m_parts.history, kCommunityRequestType),
      m_events(plugins::OwnerBook{}, {}, kCommunityEventType) {
  // A published event counts only from a moderator, its first version too: every version is
  // judged by its own sender, so no owner needs to be read from the room's history.
  m_events.setRule({.ownerWrites = false, .amendment = {}});
  // A refused write is no own version: what another member holds under its key stays his.
  m_refusalWatch = QObject::connect(&m_state, &backend::RoomStateAccess::writeRefused, &m_state,
                                    [this](const QString& roomId, const QString& type, const QString& stateKey) {
                                      // Must be put together exactly as in write(), room, type and
                                      // state key joined by bars, or the refusal would miss the
                                      // remembered write.
                                      const QString note =
                                          roomId + QLatin1Char('|') + type + QLatin1Char('|') + stateKey;
                                      m_ownWrites.remove(note);
                                      // The removal above handles a write already remembered. The
                                      // count handles a refusal that comes while write() is still
                                      // waiting, when there is nothing to remove yet. It is only
                                      // ever raised, so a comparison with an earlier value stays
                                      // meaningful.
                                      ++m_refusals[note];
                                    });
}

// The connection's context object is m_state, not this service, so Qt would keep it after the
// service is gone, and the lambda would then run with a dangling this.
CommunityEventService::~CommunityEventService() { QObject::disconnect(m_refusalWatch); }

CommunityEventService& CommunityEventService::of(backend::AccountGraph& graph) {
  return plugins::accountSpaceService<CommunityEventService>(graph, QStringLiteral("community_event"));
}

// An empty string means that no user is known, whether the callback is missing or gives no value.
// Callers test for empty before they treat a sender as the own user.
QString CommunityEventService::ownUserId() const {
  return m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
}

QDateTime CommunityEventService::now() const { return m_parts.now ? m_parts.now() : QDateTime::currentDateTime(); }

// With a clock from the parts the value has millisecond precision only: 1500 ms since the epoch
// become 1500000 microseconds.
qint64 CommunityEventService::nowMicros() const {
  return m_parts.now ? m_parts.now().toMSecsSinceEpoch() * 1000 : currentMicros();
}

// Decides what the own user may see and do. Entries of other members are judged by the levels in
// the room's power level state instead, see acceptedEvents.
bool CommunityEventService::isModerator(const QString& roomId) const { return m_rooms.isAdmin(roomId); }

// Called as the first step of a coroutine, so the exception reaches whoever awaits the task, and
// nothing has been read or written by then.
void CommunityEventService::requireModerator(const QString& roomId) const {
  if (!isModerator(roomId)) throw backend::UserMessageError(noPermissionText());
}

// An unknown room or event is ignored. The room's inner map goes with its last proposal, so
// m_pending does not collect empty maps.
void CommunityEventService::dropPending(const QString& roomId, const QString& eventId) {
  const auto room = m_pending.find(roomId);
  if (room == m_pending.end()) return;
  room->remove(eventId);
  if (room->isEmpty()) m_pending.erase(room);
}

// Every read parses the state anew and would report the same unusable field each time. The note of
// room, type, state key and field lets each one be logged once in the life of the service.
void CommunityEventService::noteSkipped(const QString& roomId, const QString& type, const QString& stateKey,
                                        const QString& key) {
  const QString note = roomId + QLatin1Char('|') + type + QLatin1Char('|') + stateKey + QLatin1Char('|') + key;
  if (m_skipped.contains(note)) return;
  m_skipped.insert(note);
  logSkippedCommunityEntry(type, stateKey, key);
}

// Holds its own reference to the permission service, which therefore survives the await even if
// this service is freed meanwhile. No member is used afterwards, so no lifetime guard is needed.
QCoro::Task<void> CommunityEventService::ensurePowerLevels(QString roomId) {
  const std::shared_ptr<plugins::PluginPermissionService> permissions = m_permissions;
  if (!permissions) co_return;
  plugins::EventLevels levels{{kCommunityRequestType, 0},
                              {kCommunityEventType, static_cast<int>(kCommunityModeratorLevel)},
                              {kCommunityRsvpType, 0}};
  co_await permissions->ensureEventPowerLevels(std::move(roomId), std::move(levels));
}

// Works in two steps: m_requests follows the versions under the proposer and level rules, then the
// loop drops each proposal whose named proposer is not its creator. The map of entries comes from
// the caller, so that one read of the state can serve several checks.
QMap<QString, Json> CommunityEventService::acceptedRequests(const QString& roomId,
                                                            const backend::StateSenderMap& entries) {
  // Read once for the pass, so all senders are judged against the same levels.
  const std::optional<Json> powerLevels = m_state.readState(roomId, kCommunityPowerLevelsType, QString());
  const auto levelOf = [&](const QString& userId) { return plugins::memberLevelIn(powerLevels, userId); };
  const auto namedCreator = [](const QString&, const Json& content) { return proposerOf(content); };
  QMap<QString, Json> accepted = m_requests.follow(roomId, entries, namedCreator, levelOf);
  // The proposal names its proposer, who sent its first version; a moderator's version naming
  // someone else is no proposal of that member.
  for (auto it = accepted.begin(); it != accepted.end();) {
    // The creator that m_requests knows comes first; the sender of the current entry stands in
    // when it knows none. Example: no creator is known, the entry was sent by @ben and names @anna
    // as proposer, so the proposal is dropped.
    QString creator = m_requests.creatorOf(roomId, it.key()).value_or(QString());
    if (creator.isEmpty()) {
      const auto entry = entries.constFind(it.key());
      if (entry != entries.cend()) creator = entry->sender;
    }
    // A proposal whose creator cannot be told is dropped too. erase returns the next position, so
    // the iterator must not be advanced as well.
    it = !creator.isEmpty() && proposerOf(it.value()) == creator ? std::next(it) : accepted.erase(it);
  }
  return accepted;
}

// Unlike proposals, a published event is tied to the level of its sender and not to a named
// creator: the user in "approved_by" is only handed to follow(), while the loop checks who sent
// the entry.
QMap<QString, Json> CommunityEventService::acceptedEvents(const QString& roomId,
                                                          const backend::StateSenderMap& entries) {
  const std::optional<Json> powerLevels = m_state.readState(roomId, kCommunityPowerLevelsType, QString());
  const auto levelOf = [&](const QString& userId) { return plugins::memberLevelIn(powerLevels, userId); };
  const auto namedCreator = [](const QString&, const Json& content) { return creatorNamedBy(content, "approved_by"); };
  QMap<QString, Json> accepted = m_events.follow(roomId, entries, namedCreator, levelOf);
  // Each version counted comes from a moderator (the own fresh write is taken before the room's
  // levels may show it, so the own user's level is the mirror's); a version held from an earlier
  // read was judged then.
  const QString own = ownUserId();
  for (auto it = accepted.begin(); it != accepted.end();) {
    const auto entry = entries.constFind(it.key());
    // When the state holds something other than the accepted version, the entry's sender is not
    // the one who published that version. Example: a moderator's event was accepted and a member
    // of level 0 then overwrites it; judging by the new sender would remove the moderator's event
    // from the list.
    if (entry == entries.cend() || entry->content != it.value()) {
      ++it;
      continue;
    }
    const QString& publisher = entry->sender;
    // The threshold is inclusive: level 50 is kept, 49 is dropped, and so is an entry with an
    // empty sender.
    const qint64 level = !own.isEmpty() && publisher == own ? m_rooms.ownPowerLevel(roomId) : levelOf(publisher);
    it = !publisher.isEmpty() && level >= kCommunityModeratorLevel ? std::next(it) : accepted.erase(it);
  }
  return accepted;
}

QList<CommunityEvent> CommunityEventService::upcomingEvents(const QString& roomId) {
  // Taken once, so that parsing and the end test below use the same moment for all events.
  const QDateTime readAt = now();
  const QMap<QString, Json> accepted = acceptedEvents(roomId, entriesOf(roomId, kCommunityEventType));
  QList<CommunityEvent> events;
  events.reserve(accepted.size());
  for (auto it = accepted.cbegin(); it != accepted.cend(); ++it) {
    const auto skipped = [&](const QString& key) { noteSkipped(roomId, kCommunityEventType, it.key(), key); };
    std::optional<CommunityEvent> event = CommunityEvent::fromState(it.key(), it.value(), readAt, skipped);
    if (!event) continue;
    // An event without an end is not dropped here, however long ago it started. One that ends
    // exactly at readAt still counts as upcoming.
    if (event->hasEnd && event->end < readAt) continue;
    events.append(std::move(*event));
  }
  sortCommunityByStart(events);
  return events;
}

QList<CommunityEvent> CommunityEventService::visibleRequests(const QString& roomId) {
  const bool moderator = isModerator(roomId);
  const QString own = ownUserId();
  const QDateTime readAt = now();
  // One read serves both the acceptance check and the search for shown proposals below, so the two
  // cannot disagree about what the state holds.
  const backend::StateSenderMap entries = entriesOf(roomId, kCommunityRequestType);
  const QMap<QString, Json> accepted = acceptedRequests(roomId, entries);
  QList<CommunityEvent> requests;
  QSet<QString> seen;
  // Shared by accepted and pending proposals, so both get the same parsing and the same visibility
  // rule: a moderator sees all, others those that name them as proposer.
  const auto keep = [&](const QString& id, const Json& content, const QString& type) {
    const auto skipped = [&](const QString& key) { noteSkipped(roomId, type, id, key); };
    std::optional<CommunityEvent> event = CommunityEvent::fromState(id, content, readAt, skipped);
    if (!event) return;
    if (!moderator && event->proposedBy != own) return;
    requests.append(std::move(*event));
  };
  for (auto it = accepted.cbegin(); it != accepted.cend(); ++it) {
    seen.insert(it.key());
    keep(it.key(), it.value(), kCommunityRequestType);
  }
  // Any entry of the state (a cleared one too) means the state has shown the proposal.
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) seen.insert(it.key());
  // A copy on purpose: dropPending changes m_pending inside the loop, and iterating the member
  // itself would leave the iterator dangling.
  const QHash<QString, Json> pending = m_pending.value(roomId);
  const QString writePrefix = roomId + QLatin1Char('|') + kCommunityRequestType + QLatin1Char('|');
  for (auto it = pending.cbegin(); it != pending.cend(); ++it) {
    // A write the reads took and no longer hold was refused by the server: it waits for nothing.
    if (seen.contains(it.key()) || m_ownWrites.contains(writePrefix + it.key())) {
      dropPending(roomId, it.key());
      continue;
    }
    // While proposeEvent still waits for its write, the id is neither in the state nor in
    // m_ownWrites, and the pending content is what gets listed.
    keep(it.key(), it.value(), kCommunityRequestType);
  }
  sortCommunityByStart(requests);
  return requests;
}

// Reads the room's answers, whose state keys have the form event id, bar, user id. For the key
// "ev1|@anna" with status "yes" the result gets ev1 → (@anna → yes), provided @anna sent it.
QHash<QString, RsvpMap> CommunityEventService::rsvpsByEvent(const QString& roomId) {
  QHash<QString, RsvpMap> byEvent;
  const QString own = ownUserId();
  const QString prefix = roomId + QLatin1Char('|') + kCommunityRsvpType + QLatin1Char('|');
  // The keys come sorted, so one event's answers follow each other: its map is looked up once.
  QString currentEvent;
  RsvpMap* current = nullptr;
  const auto take = [&](const QString& key, const Json& content, const QString& sender) {
    // The first bar divides the key, so any further bar belongs to the user id. Keys without a
    // bar, or with nothing behind it, are ignored.
    const qsizetype bar = key.indexOf(QLatin1Char('|'));
    if (bar < 0) return;
    if (!content.is_object() || content.empty()) return;
    const QStringView userId = QStringView(key).mid(bar + 1);
    if (userId.isEmpty()) return;
    // What entriesOf counts as the own user's: the own write the state holds from another sender.
    const bool owned = !own.isEmpty() && userId == own && sender != own && isOwnWrite(prefix + key, content);
    // Nobody can answer for somebody else: "ev1|@anna" sent by @ben is ignored.
    if (QStringView(owned ? own : sender) != userId) return;
    const auto status = content.find("status");
    if (status == content.end() || !status->is_string()) return;
    const std::string& text = status->get_ref<const std::string&>();
    // The match is exact, so "Yes" or an unknown word counts as no answer.
    const std::optional<RsvpStatus> answer = text == "yes"     ? std::optional(RsvpStatus::yes)
                                             : text == "maybe" ? std::optional(RsvpStatus::maybe)
                                             : text == "no"    ? std::optional(RsvpStatus::no)
                                                               : std::nullopt;
    if (!answer) return;
    const QStringView eventId = QStringView(key).left(bar);
    // The test for null is needed beside the comparison: currentEvent starts out empty and would
    // equal the empty event id of a key such as "|@anna", with current still unset.
    if (!current || currentEvent != eventId) {
      currentEvent = eventId.toString();
      // A new entry may move the hash's values, which would invalidate the pointer. Entries are
      // added on this line alone, and current is set anew with each.
      current = &byEvent[currentEvent];
    }
    // In key order within the event: each answer goes in at the end.
    current->insert(current->cend(), userId.toString(), *answer);
  };
  // Nothing on its way: the cached answers as they are, not copied into a map first.
  if (const std::optional<backend::StateItems> plain = m_state.readPlainItems(roomId, kCommunityRsvpType)) {
    for (const backend::StateItems::Item& item : *plain) take(item.stateKey, item.record.content, item.record.sender);
    return byEvent;
  }
  const backend::StateSenderMap entries = entriesOf(roomId, kCommunityRsvpType);
  for (auto it = entries.cbegin(); it != entries.cend(); ++it) take(it.key(), it.value().content, it.value().sender);
  return byEvent;
}

// Reads the answers of the whole room to give one event's. A caller that needs several events
// should take rsvpsByEvent once. An event without answers gives an empty map.
RsvpMap CommunityEventService::rsvpsOf(const QString& roomId, const QString& eventId) {
  return rsvpsByEvent(roomId).value(eventId);
}

std::optional<RsvpStatus> CommunityEventService::ownRsvp(const QString& roomId, const QString& eventId) {
  const RsvpMap answers = rsvpsOf(roomId, eventId);
  // Without a known user this looks for the empty id, which rsvpsByEvent does not store, so the
  // result is none.
  const auto found = answers.constFind(ownUserId());
  if (found == answers.cend()) return std::nullopt;
  return *found;
}

// The key names the own user, which is what lets rsvpsByEvent accept the answer. A second answer
// to the same event replaces the first, as it has the same key.
QCoro::Task<void> CommunityEventService::setRsvp(QString roomId, QString eventId, std::optional<RsvpStatus> status) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QString key = rsvpStateKey(eventId, ownUserId());
  co_await write(roomId, kCommunityRsvpType, key, rsvpContent(status));
  guard.check();
}

QCoro::Task<QString> CommunityEventService::proposeEvent(QString roomId, QString description, QDateTime end,
                                                         QString location, QDateTime start, QString title) {
  // The id is the proposal's state key and, after approval, the published event's as well.
  const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces).toLower();
  const Json content = proposalContent(title, start, end, location, description, ownUserId(), nowMicros());
  // Placed before the await, so visibleRequests lists the proposal while the write is under way.
  m_pending[roomId].insert(id, content);
  const backend::LifetimeGuard guard = m_lifetime.guard();
  try {
    co_await write(roomId, kCommunityRequestType, id, content);
  } catch (...) {
    // Comes before dropPending because the failure may arrive after the service has been freed.
    guard.check();
    dropPending(roomId, id);
    throw;
  }
  // The pending entry stays after a successful write; visibleRequests removes it once it finds the
  // proposal in the state or among the own writes.
  guard.check();
  // Taken at once, while the reads show it: a later version of another member is judged against it.
  acceptedRequests(roomId, entriesOf(roomId, kCommunityRequestType));
  co_return QString(id);
}

QCoro::Task<void> CommunityEventService::approveRequest(QString roomId, QString eventId) {
  requireModerator(roomId);
  const QMap<QString, Json> accepted = acceptedRequests(roomId, entriesOf(roomId, kCommunityRequestType));
  std::optional<Json> content;
  if (const auto found = accepted.constFind(eventId); found != accepted.cend()) {
    // Pending content is used only if the state has no entry at all. An entry that exists but was
    // not accepted leaves content unset, and nothing is published.
    content = *found;
  } else if (!m_state.readState(roomId, kCommunityRequestType, eventId)) {
    // Not in the state yet: this device's own proposal.
    const QHash<QString, Json> pending = m_pending.value(roomId);
    if (const auto own = pending.constFind(eventId); own != pending.cend()) content = *own;
  }
  if (!content || !content->is_object() || content->empty()) co_return;
  const Json published = approvedContent(*content, ownUserId(), nowMicros());
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Published first, cleared second. If the second write fails, the proposal is still there beside
  // the event and approving again writes to the same key; the other way round, a failed
  // publication would lose the proposal.
  co_await write(roomId, kCommunityEventType, eventId, published);
  guard.check();
  // Called for what m_events takes in, not for its result: the new version is followed while the
  // reads show it as the own user's.
  acceptedEvents(roomId, entriesOf(roomId, kCommunityEventType));
  co_await write(roomId, kCommunityRequestType, eventId, Json::object());
  guard.check();
  dropPending(roomId, eventId);
}

QCoro::Task<void> CommunityEventService::rejectRequest(QString roomId, QString eventId) {
  requireModerator(roomId);
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // State entries cannot be deleted in Matrix, so an empty object stands for a cleared one. The
  // entry is cleared whether or not its version was accepted.
  co_await write(roomId, kCommunityRequestType, eventId, Json::object());
  guard.check();
  dropPending(roomId, eventId);
}

QCoro::Task<void> CommunityEventService::withdrawRequest(QString roomId, QString eventId) {
  const QString own = ownUserId();
  const QMap<QString, Json> accepted = acceptedRequests(roomId, entriesOf(roomId, kCommunityRequestType));
  std::optional<Json> content;
  if (const auto found = accepted.constFind(eventId); found != accepted.cend()) {
    content = *found;
  } else {
    const QHash<QString, Json> pending = m_pending.value(roomId);
    if (const auto mine = pending.constFind(eventId); mine != pending.cend()) content = *mine;
  }
  // Done before the checks and the write, so the proposal leaves the pending list even if the
  // write fails or nothing is written.
  dropPending(roomId, eventId);
  // Ends quietly when the proposal is unknown, no user is known or somebody else proposed it.
  if (!content || own.isEmpty() || proposerOf(*content) != own) co_return;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await write(roomId, kCommunityRequestType, eventId, Json::object());
  guard.check();
}

// Clears the event entry alone. The answers have state keys of their own and are not touched here.
QCoro::Task<void> CommunityEventService::removeEvent(QString roomId, QString eventId) {
  requireModerator(roomId);
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await write(roomId, kCommunityEventType, eventId, Json::object());
  guard.check();
}

}  // namespace diz::plugins::calendar
