/*
 * Reads a room's calendars out of its state and writes or clears them there, keeping no copy of
 * its own. The channel and section lookups go through calendarsOf, and so does the order of a new
 * calendar. Deleting a calendar also clears its events, over the two functions that of() connects
 * to the account's event store; without them the index works on the raw room state. Each awaited
 * write is followed by a lifetime check before the coroutine goes on.
 */
#include "plugins/calendar/calendars/calendar_index.h"

#include "backend/composition/account_graph.h"
#include "backend/state/room_state_access.h"
#include "plugins/calendar/calendars/calendar_event_store.h"
#include "plugins/framework/account_plugins.h"
#include "shared/local_id.h"

namespace diz::plugins::calendar {

CalendarIndex::CalendarIndex(backend::RoomStateAccess& state, backend::RoomsFacade& /*rooms*/,
                             std::shared_ptr<plugins::PluginPermissionService> permissions)
    : m_state(state), m_permissions(std::move(permissions)) {}

CalendarIndex& CalendarIndex::of(backend::AccountGraph& graph) {
  if (CalendarIndex* existing = graph.kept<CalendarIndex>()) return *existing;
  // The event store first, so it is freed after the index at sign-out.
  CalendarEventStore::of(graph);
  CalendarIndex& made = plugins::accountBoardService<CalendarIndex>(graph);
  // The graph keeps the index and the index keeps these functions, so a shared pointer in them
  // would hold the graph alive in a circle.
  const std::weak_ptr<backend::AccountGraph> weak = graph.weak_from_this();
  EventRoad road;
  road.counted = [weak](const QString& roomId) {
    const std::shared_ptr<backend::AccountGraph> account = weak.lock();
    // With the account gone, reading gives no events, whereas the clear below throws, so a
    // deletion cannot take it for done.
    if (!account) return QList<CalendarEvent>{};
    return CalendarEventStore::of(*account).events(roomId);
  };
  road.clear = [weak](QString roomId, QString eventId) -> QCoro::Task<void> {
    const std::shared_ptr<backend::AccountGraph> account = weak.lock();
    if (!account) throw backend::ObjectGone("CalendarEventStore");
    co_await CalendarEventStore::of(*account).deleteEvent(std::move(roomId), std::move(eventId));
  };
  made.setEventRoad(std::move(road));
  return made;
}

QList<SpaceCalendar> CalendarIndex::calendarsOf(const QString& roomId) {
  // The state is parsed again on every call, so each skipped key is logged once per room and state
  // entry; m_skipped remembers the three joined by "|".
  const auto skipped = [&](const QString& stateKey, const QString& key) {
    const QString note = roomId + QLatin1Char('|') + stateKey + QLatin1Char('|') + key;
    if (m_skipped.contains(note)) return;
    m_skipped.insert(note);
    logSkippedCalendarEntry(kCalendarType, stateKey, key);
  };
  return calendarsFromState(m_state.readStates(roomId, kCalendarType), skipped);
}

std::optional<SpaceCalendar> CalendarIndex::calendarForChannel(const QString& roomId, const QString& channelId) {
  return calendarForChannelIn(calendarsOf(roomId), channelId);
}

std::optional<SpaceCalendar> CalendarIndex::calendarForSection(const QString& roomId, const QString& sectionId) {
  return calendarForSectionIn(calendarsOf(roomId), sectionId);
}

QCoro::Task<SpaceCalendar> CalendarIndex::createCalendar(QString roomId, QStringList editRoles, QString name,
                                                         QString targetId, CalendarTargetType targetType) {
  SpaceCalendar calendar;
  calendar.id = shared::generateLocalId();
  calendar.name = std::move(name);
  calendar.targetType = targetType;
  calendar.targetId = std::move(targetId);
  calendar.editRoles = std::move(editRoles);
  // Counted before the write, so the new calendar does not count itself: with orders 0, 1 and 2
  // present it gets 3.
  calendar.order = calendarsOf(roomId).size();
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await m_state.writeState(roomId, kCalendarType, calendar.id, calendar.toJson());
  guard.check();
  co_return calendar;
}

QCoro::Task<void> CalendarIndex::deleteCalendar(QString roomId, QString calendarId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // The list is taken once before the first clear, so the loop does not depend on the state
  // changing under it.
  const QList<CalendarEvent> events = eventsOfCalendarIn(
      m_events.counted
          ? m_events.counted(roomId)
          : eventsFromState(m_state.readStates(roomId, kCalendarEventType), roomId, QDateTime::currentDateTime()),
      calendarId);
  for (const CalendarEvent& event : events) {
    if (m_events.clear) {
      co_await m_events.clear(roomId, event.id);
    } else {
      co_await m_state.writeState(roomId, kCalendarEventType, event.id, Json::object());
    }
    guard.check();
  }
  // The calendar goes last: if clearing an event throws, the calendar is still listed and the
  // deletion can be started again for the events left.
  co_await m_state.writeState(roomId, kCalendarType, calendarId, Json::object());
  guard.check();
}

}  // namespace diz::plugins::calendar
