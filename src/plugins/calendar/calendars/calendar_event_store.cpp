/*
 * Reads, judges and writes a room's calendar events and categories, which are kept as room state.
 * A read follows the event states through m_events to their accepted versions, decodes those, and
 * then drops events whose creator may not create in their calendar. Decoded events are cached per
 * room, while the rights are judged afresh on every read by a RoomRules made for that read. Writes
 * go through m_state, and each coroutine checks its lifetime guard after a wait before it goes on.
 */
#include "plugins/calendar/calendars/calendar_event_store.h"

#include "backend/composition/account_graph.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/framework/records/iso_micros.h"
#include "shared/local_id.h"
#include "spaces/space_structure.h"

#include <QHash>

#include <algorithm>

namespace diz::plugins::calendar {

namespace {

const QString kCalendarPowerLevelsType = QStringLiteral("m.room.power_levels");
const QString kCalendarRoleType = QStringLiteral("com.diz.role");
const QString kCalendarMemberRolesType = QStringLiteral("com.diz.member_roles");
const QString kCalendarRoleConfigType = QStringLiteral("com.diz.role_config");

}  // namespace

// What one read of a room needs to judge who may make an event: its power levels, calendars,
// role table and default role, each read once.
struct CalendarEventStore::RoomRules {
  CalendarEventStore& store;
  QString roomId;
  // Empty when the room has no power level state; the level helpers are handed the empty value as
  // it is.
  std::optional<Json> powerLevels;
  QHash<QString, SpaceCalendar> calendars;
  // Role table and default role are filled by the first event that lies in a known calendar, so a
  // room without such events never pays for reading them.
  std::optional<rooms::MemberRoleTable> roles;
  std::optional<QString> defaultRole;
  // Verdicts by creator and calendar. They hold for this one read and are never carried over, so a
  // changed right counts from the next read on.
  QHash<QString, bool> judged;

  RoomRules(CalendarEventStore& owner, const QString& room) : store(owner), roomId(room) {
    powerLevels = store.m_state.readState(roomId, kCalendarPowerLevelsType, QString());
    for (const SpaceCalendar& calendar : calendarsFromState(store.m_state.readStates(roomId, kCalendarType))) {
      // With two calendars of the same id the first one stays.
      if (!calendars.contains(calendar.id)) calendars.insert(calendar.id, calendar);
    }
  }

  qint64 levelOf(const QString& userId) const { return plugins::memberLevelIn(powerLevels, userId); }

  // Tells whether the creator may have events in this calendar. A known calendar is judged by its
  // own rules, from level, roles and default role; otherwise the room's level for writing event
  // states decides.
  bool mayCreate(const QString& creator, const QString& calendarId) {
    const QString memo = creator + QLatin1Char('|') + calendarId;
    const auto known = judged.constFind(memo);
    if (known != judged.cend()) return *known;
    bool allowed = false;
    const auto calendar = calendars.constFind(calendarId);
    // Covers events without a calendar and those whose calendar is not among the room's. If the
    // event type needs level 50, a creator with 50 passes and one with 49 does not.
    if (calendarId.isEmpty() || calendar == calendars.cend()) {
      allowed = levelOf(creator) >= stateLevelFor(powerLevels, kCalendarEventType);
    } else {
      if (!roles) roles = store.memberRoleTable(roomId);
      if (!defaultRole) defaultRole = store.defaultRoleId(roomId);
      allowed = mayEditCalendar(levelOf(creator), roles->value(creator), *defaultRole, *calendar);
    }
    judged.insert(memo, allowed);
    return allowed;
  }
};

// m_events is built from m_parts, not from the moved-from argument, so m_parts has to be declared
// before m_events in the class.
CalendarEventStore::CalendarEventStore(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                                       std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts)
    : m_state(state),
      m_rooms(rooms),
      m_permissions(std::move(permissions)),
      m_parts(std::move(parts)),
      m_events(m_parts.owners, m_parts.history, kCalendarEventType) {}

CalendarEventStore& CalendarEventStore::of(backend::AccountGraph& graph) {
  return plugins::accountSpaceService<CalendarEventStore>(graph, QStringLiteral("calendar_event"));
}

// Empty when no source for the id was given or it has none; callers must not take an empty id for
// a user.
QString CalendarEventStore::ownUserId() const {
  return m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
}

QDateTime CalendarEventStore::now() const { return m_parts.now ? m_parts.now() : QDateTime::currentDateTime(); }

qint64 CalendarEventStore::levelIn(const QString& roomId, const QString& userId) {
  return plugins::memberLevelIn(m_state.readState(roomId, kCalendarPowerLevelsType, QString()), userId);
}

// Logs a skipped entry once per room, type, state key and field for the life of the store; without
// the memory, repeated reads would log the same entry again.
void CalendarEventStore::noteSkipped(const QString& roomId, const QString& type, const QString& stateKey,
                                     const QString& key) {
  const QString note = roomId + QLatin1Char('|') + type + QLatin1Char('|') + stateKey + QLatin1Char('|') + key;
  if (m_skipped.contains(note)) return;
  m_skipped.insert(note);
  logSkippedCalendarEntry(type, stateKey, key);
}

// Gathers power levels, the room's creator if known and the valid roles, then lets
// checkedMemberRoles() judge the member role states against them. Those are read with their
// senders, because the check needs to know who assigned a role.
rooms::MemberRoleTable CalendarEventStore::memberRoleTable(const QString& spaceId) {
  rooms::RoleAuthority authority;
  authority.powerLevels = m_state.readState(spaceId, kCalendarPowerLevelsType, QString());
  if (const std::optional<backend::DizRoom> room = m_rooms.room(spaceId); room && room->creatorId) {
    authority.creatorId = *room->creatorId;
  }
  const backend::StateContentMap roles = m_state.readStates(spaceId, kCalendarRoleType);
  for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
    // An empty object is what remains of a removed state, so it counts as no role, just like a
    // missing key or content that is not an object.
    if (it.key().isEmpty() || !it.value().is_object() || it.value().empty()) continue;
    if (std::optional<rooms::SpaceRole> role = rooms::SpaceRole::fromState(it.key(), it.value())) {
      authority.roles.insert(it.key(), *role);
    }
  }
  return rooms::checkedMemberRoles(m_state.readStatesWithSender(spaceId, kCalendarMemberRolesType), authority);
}

QStringList CalendarEventStore::memberRoleIds(const QString& spaceId, const QString& userId) {
  return memberRoleTable(spaceId).value(userId);
}

// Returns an empty string when the config is missing, is not an object, or holds no string under
// "default_role".
QString CalendarEventStore::defaultRoleId(const QString& spaceId) {
  const std::optional<Json> config = m_state.readState(spaceId, kCalendarRoleConfigType, QString());
  if (!config || !config->is_object()) return {};
  const auto found = config->find("default_role");
  return found != config->end() && found->is_string() ? toQString(found->get<std::string>()) : QString();
}

bool CalendarEventStore::canEditCalendar(const QString& roomId, const QString& userId, const SpaceCalendar& calendar) {
  const QString own = ownUserId();
  // The own level comes from the rooms facade, any other member's from the power level state. The
  // check for an empty own id keeps an empty userId from being taken for the own account.
  const qint64 level = !own.isEmpty() && userId == own ? m_rooms.ownPowerLevel(roomId) : levelIn(roomId, userId);
  return mayEditCalendar(level, memberRoleIds(roomId, userId), defaultRoleId(roomId), calendar);
}

bool CalendarEventStore::mayWriteType(const QString& roomId, const QString& type) {
  return m_state.canWriteState(roomId, type);
}

// The one path by which events are read. Without entries it reads the room itself; with entries it
// judges exactly those. If contents is given, it receives the accepted content of each returned
// event by id.
QList<CalendarEvent> CalendarEventStore::counted(const QString& roomId, const backend::StateSenderMap* entries,
                                                 QMap<QString, Json>* contents) {
  RoomRules rules(*this, roomId);
  const auto levelOf = [&](const QString& userId) { return rules.levelOf(userId); };
  const auto namedCreator = [](const QString&, const Json& content) { return creatorNamedBy(content, "creator"); };
  // No write on its way: the cached (or opened) items, followed item by item.
  std::optional<backend::StateItems> plain;
  if (!entries) plain = m_state.readPlainItems(roomId, kCalendarEventType);
  std::optional<backend::StateSenderMap> read;
  // The map lives in read, since entries only points to it and senderOf still needs it further
  // down.
  if (!entries && !plain) entries = &read.emplace(m_state.readStatesWithSender(roomId, kCalendarEventType));
  const plugins::AcceptedStates::AcceptedItems& accepted =
      plain ? m_events.followItems(roomId, kCalendarEventType, *plain, namedCreator, levelOf, rules.powerLevels)
            : m_events.followEntries(roomId, kCalendarEventType, *entries, namedCreator, levelOf, rules.powerLevels);
  // Finds the decoded list if it was kept for this accepted state; null means it has to be decoded
  // again.
  const QList<CalendarEvent>* decoded = m_decoded.find(roomId, accepted);
  if (!decoded) {
    const QDateTime readAt = now();
    const auto skipped = [&](const QString& stateKey, const QString& key) {
      noteSkipped(roomId, kCalendarEventType, stateKey, key);
    };
    // After a change only the changed events are decoded; the decoded ones are sorted in place
    // of copies and copied once, in order.
    plugins::DecodedByContent<std::optional<CalendarEvent>>& decodedEvents = m_decodedEvents[roomId];
    QList<const CalendarEvent*> order;
    order.reserve(accepted.contents.size());
    decodedEvents.beginPass();
    for (auto it = accepted.contents.cbegin(); it != accepted.contents.cend(); ++it) {
      // An entry that does not decode gives an empty optional and is left out. The pointers
      // collected here lead into m_decodedEvents, so the kept results must not move before they
      // are copied below.
      if (const std::optional<CalendarEvent>& event = decodedEvents.decode(
              it.key(), accepted.versions.value(it.key()), it.value(),
              [&] { return CalendarEvent::fromState(it.key(), roomId, it.value(), readAt, skipped); })) {
        order.append(&*event);
      }
    }
    decodedEvents.endPass();
    // Stable, so events with the same start keep the order in which the accepted contents gave
    // them.
    std::stable_sort(order.begin(), order.end(),
                     [](const CalendarEvent* a, const CalendarEvent* b) { return a->start < b->start; });
    QList<CalendarEvent> made;
    made.reserve(order.size());
    for (const CalendarEvent* event : order) made.append(*event);
    decoded = &m_decoded.keep(roomId, std::move(made), accepted);
  }
  // Looks the sender up in whichever source was read above: the plain items or the entry map.
  const auto senderOf = [&](const QString& stateKey) {
    if (plain) {
      const backend::StateRecord* record = plain->find(stateKey);
      return record ? record->sender : QString();
    }
    const auto entry = entries->constFind(stateKey);
    return entry != entries->cend() ? entry->sender : QString();
  };
  QList<CalendarEvent> events;
  events.reserve(decoded->size());
  for (const CalendarEvent& event : *decoded) {
    // The first counted version's sender; a manager's version met before the history named
    // the owner is judged by its own sender meanwhile.
    QString creator = m_events.creatorOf(roomId, event.id).value_or(QString());
    if (creator.isEmpty()) creator = senderOf(event.id);
    // An event whose creator cannot be determined is dropped as well, not shown with an empty
    // creator.
    if (creator.isEmpty() || !rules.mayCreate(creator, event.calendarId)) continue;
    // The creator is set on the copy, so the cached list keeps the events as they were decoded.
    events.emplace_back(event).creator = creator;
    if (contents) contents->insert(event.id, accepted.contents.value(event.id));
  }
  return events;
}

QList<CalendarEvent> CalendarEventStore::events(const QString& roomId) { return counted(roomId, nullptr); }

QList<CalendarEvent> CalendarEventStore::eventsOfCalendar(const QString& roomId, const QString& calendarId) {
  return eventsOfCalendarIn(events(roomId), calendarId);
}

// Takes its arguments by value because the coroutine outlives the call, and the caller's strings
// could be gone after the wait.
QCoro::Task<QList<CalendarEvent>> CalendarEventStore::fetchEvents(QString roomId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const backend::StateContentMap fetched = co_await m_state.fetchStates(roomId, kCalendarEventType);
  guard.check();
  // A version counts only with its sender, which the room's state cache holds: of what the
  // server holds now, the cache's entries are judged.
  backend::StateSenderMap cached = m_state.readStatesWithSender(roomId, kCalendarEventType);
  // If the server has a and b and the cache has b and c, only b remains: c is gone from the
  // server, and a has no known sender yet. The content judged is the cache's.
  for (auto it = cached.begin(); it != cached.end();) {
    it = fetched.contains(it.key()) ? std::next(it) : cached.erase(it);
  }
  co_return counted(roomId, &cached);
}

QCoro::Task<QList<CalendarEvent>> CalendarEventStore::fetchEventsOfCalendar(QString roomId, QString calendarId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QList<CalendarEvent> all = co_await fetchEvents(std::move(roomId));
  guard.check();
  co_return eventsOfCalendarIn(all, calendarId);
}

QList<CalendarCategory> CalendarEventStore::categories(const QString& roomId) {
  const auto skipped = [&](const QString& stateKey, const QString& key) {
    noteSkipped(roomId, kCalendarCategoryType, stateKey, key);
  };
  return categoriesFromState(m_state.readStates(roomId, kCalendarCategoryType), skipped);
}

// Writes the event first and then sends a notice about it to the room. If the write fails, the
// exception reaches the caller and no notice is sent; a failed notice is returned in
// noticeFailure, because the event exists by then.
QCoro::Task<NewCalendarEvent> CalendarEventStore::createEvent(QString roomId, QString calendarId, QString categoryId,
                                                              QString description, QDateTime end, QDateTime start,
                                                              QString title) {
  NewCalendarEvent made;
  // A reference into the result, so the fields set below are returned with it.
  CalendarEvent& event = made.event;
  event.id = shared::generateLocalId();
  event.title = std::move(title);
  event.description = std::move(description);
  event.start = start.toLocalTime();
  event.end = end.toLocalTime();
  event.creator = ownUserId();
  event.createdAt = m_parts.now ? m_parts.now().toLocalTime() : localTimeOfMicros(currentMicros());
  event.roomId = roomId;
  event.calendarId = std::move(calendarId);
  event.categoryId = std::move(categoryId);
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await m_state.writeState(roomId, kCalendarEventType, event.id, event.toJson());
  guard.check();
  // Taken at once, while the reads show it: a later version of another member is judged
  // against it.
  events(roomId);
  try {
    co_await m_state.sendEvent(roomId, calendarNoticeContent(event));
  } catch (...) {
    // Keeps the exception for the caller instead of throwing, so the created event is still
    // returned.
    made.noticeFailure = std::current_exception();
  }
  guard.check();
  co_return made;
}

// Ends with an empty object as the event's state. If the room's current content differs from the
// accepted version, that version is written back first: with "A" accepted and "B" current, the
// writes are "A", then the empty object.
QCoro::Task<void> CalendarEventStore::deleteEvent(QString roomId, QString eventId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const backend::StateSenderMap raw = m_state.readStatesWithSender(roomId, kCalendarEventType);
  QMap<QString, Json> contents;
  // Called for contents alone; the returned list is not needed. An event that does not count is
  // missing there and is emptied without the write before it.
  counted(roomId, &raw, &contents);
  const auto accepted = contents.constFind(eventId);
  const auto current = raw.constFind(eventId);
  if (accepted != contents.cend() && current != raw.cend() && current->content != *accepted) {
    co_await m_state.writeState(roomId, kCalendarEventType, eventId, *accepted);
    guard.check();
  }
  co_await m_state.writeState(roomId, kCalendarEventType, eventId, Json::object());
  guard.check();
}

QCoro::Task<CalendarCategory> CalendarEventStore::createCategory(QString roomId, quint32 color, QString name) {
  CalendarCategory category;
  // The prefix is part of the stored state key, so deleteCategory() needs the whole id, not just
  // the generated part.
  category.id = kCategoryIdPrefix + shared::generateLocalId();
  category.name = std::move(name);
  category.color = color;
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await m_state.writeState(roomId, kCalendarCategoryType, category.id, category.toJson());
  guard.check();
  co_return category;
}

QCoro::Task<void> CalendarEventStore::deleteCategory(QString roomId, QString categoryId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Unlike an event, a category is not emptied with a bare object but overwritten with the content
  // deletedCategoryContent() makes.
  co_await m_state.writeState(roomId, kCalendarCategoryType, categoryId, deletedCategoryContent());
  guard.check();
}

}  // namespace diz::plugins::calendar
