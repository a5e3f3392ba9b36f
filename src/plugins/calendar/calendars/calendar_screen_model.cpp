/*
 * Keeps the events and categories of one room, or of one of its calendars, and derives from them
 * what the screen shows. start() runs load() once, which asks the server for the events and falls
 * back to the store's cache; refresh() rereads that cache later and is put off while a load is
 * out. Writes go to the store first and touch the lists only once they succeeded. Day, month and
 * filter are plain view state, and the filtered views are computed from m_events at each call.
 * Changes are announced by the one signal changed().
 */
#include "plugins/calendar/calendars/calendar_screen_model.h"

#include "backend/base/detached_task.h"
#include "plugins/calendar/calendars/calendar_event_store.h"
#include "plugins/calendar/calendars/calendar_index.h"
#include "ui/user_error_text.h"

#include <QPointer>

#include <algorithm>
#include <exception>
#include <iterator>
#include <utility>

namespace diz::plugins::calendar {

namespace {

// Stable, so events with the same start keep their order in the list.
void sortByStart(QList<CalendarEvent>& events) {
  std::stable_sort(events.begin(), events.end(),
                   [](const CalendarEvent& a, const CalendarEvent& b) { return a.start < b.start; });
}

}  // namespace

CalendarScreenModel::CalendarScreenModel(CalendarEventStore& store, CalendarIndex& index, QString roomId,
                                         std::optional<QString> calendarId, std::function<QDateTime()> now,
                                         QObject* parent)
    : QObject(parent),
      m_store(store),
      m_index(index),
      m_roomId(std::move(roomId)),
      m_calendarId(std::move(calendarId)),
      m_now(std::move(now)) {
  // The parameter `now` hides the method and is already moved from, hence this->now(). It needs
  // m_now, which the initialiser list has set by here.
  m_selectedDay = this->now();
  m_shownMonth = m_selectedDay;
}

QDateTime CalendarScreenModel::now() const { return m_now ? m_now() : QDateTime::currentDateTime(); }

void CalendarScreenModel::fail(const QString& text) {
  m_errorText = text;
  emit changed();
}

// A second call does nothing. The flag also opens refresh(), which ignores changes announced
// before the first load.
void CalendarScreenModel::start() {
  if (m_started) return;
  m_started = true;
  backend::startDetached(load());
}

QCoro::Task<void> CalendarScreenModel::load() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // An empty calendar id counts as none: the screen then shows the events of the whole room.
  const bool ofCalendar = m_calendarId && !m_calendarId->isEmpty();
  m_loading = true;
  emit changed();
  std::optional<QList<CalendarEvent>> loaded;
  try {
    if (ofCalendar) {
      loaded = co_await m_store.fetchEventsOfCalendar(m_roomId, *m_calendarId);
    } else {
      loaded = co_await m_store.fetchEvents(m_roomId);
    }
  } catch (...) {
    // The cache answers below.
  }
  // The model may be gone after the await, so this stands before the next use of a member. It is
  // outside the try blocks because their catch (...) would swallow what it throws.
  guard.check();
  std::exception_ptr failure;
  try {
    // Only a failed fetch leads here; an empty list from the server is an answer and is kept. The
    // categories come from the cache in either case.
    if (!loaded) loaded = ofCalendar ? m_store.eventsOfCalendar(m_roomId, *m_calendarId) : m_store.events(m_roomId);
    m_categories = m_store.categories(m_roomId);
  } catch (...) {
    failure = std::current_exception();
  }
  // When both reads of the events failed, the list shown so far stays.
  if (loaded) m_events = std::move(*loaded);
  // Must be cleared before the refresh() below, which would otherwise only set the flag again and
  // return.
  m_loading = false;
  if (failure) m_errorText = ui::userErrorText(failure);
  // The server may have answered from before an event the sync brought meanwhile; the cache
  // holds it, so what changed during the load is read from there.
  if (std::exchange(m_refreshAfterLoad, false)) {
    refresh();
    co_return;
  }
  emit changed();
}

void CalendarScreenModel::refresh() {
  if (!m_started) return;
  // A reread now would be overwritten by the load's answer, so it is noted and load() runs it at
  // its end.
  if (m_loading) {
    m_refreshAfterLoad = true;
    return;
  }
  const bool ofCalendar = m_calendarId && !m_calendarId->isEmpty();
  try {
    m_events = ofCalendar ? m_store.eventsOfCalendar(m_roomId, *m_calendarId) : m_store.events(m_roomId);
    m_categories = m_store.categories(m_roomId);
  } catch (...) {
    m_errorText = ui::userErrorText(std::current_exception());
  }
  emit changed();
}

// Looked up in the index at each call, so a renamed or removed calendar shows without a reload.
std::optional<SpaceCalendar> CalendarScreenModel::calendar() {
  if (!m_calendarId || m_calendarId->isEmpty()) return std::nullopt;
  const QList<SpaceCalendar> calendars = m_index.calendarsOf(m_roomId);
  const auto found = std::find_if(calendars.cbegin(), calendars.cend(),
                                  [&](const SpaceCalendar& calendar) { return calendar.id == *m_calendarId; });
  if (found == calendars.cend()) return std::nullopt;
  return *found;
}

bool CalendarScreenModel::ownRule(const QString& type) {
  // The server refuses a write below the room's level for the type, whatever the calendar says.
  if (!m_store.mayWriteType(m_roomId, type)) return false;
  // A calendar id without a record ends in the `true` below: then the room's level alone decides.
  if (const std::optional<SpaceCalendar> found = calendar()) {
    return m_store.canEditCalendar(m_roomId, m_store.ownUserId(), *found);
  }
  return true;
}

bool CalendarScreenModel::canEdit() { return ownRule(kCalendarEventType); }

bool CalendarScreenModel::canManageCategories() { return ownRule(kCalendarCategoryType); }

QList<CalendarEvent> CalendarScreenModel::filteredEvents() const {
  if (!m_categoryFilter) return m_events;
  QList<CalendarEvent> filtered;
  std::copy_if(m_events.cbegin(), m_events.cend(), std::back_inserter(filtered),
               [&](const CalendarEvent& event) { return event.categoryId == *m_categoryFilter; });
  return filtered;
}

// Only the local date of the start counts: an event from 22:00 on 5 March to 02:00 on 6 March is
// listed on 5 March alone.
QList<CalendarEvent> CalendarScreenModel::dayEvents() const {
  const QDate day = m_selectedDay.toLocalTime().date();
  QList<CalendarEvent> onDay;
  const QList<CalendarEvent> filtered = filteredEvents();
  std::copy_if(filtered.cbegin(), filtered.cend(), std::back_inserter(onDay),
               [&](const CalendarEvent& event) { return event.start.toLocalTime().date() == day; });
  return onDay;
}

QList<CalendarEvent> CalendarScreenModel::upcomingEvents() const {
  const QDateTime moment = now();
  QList<CalendarEvent> upcoming;
  const QList<CalendarEvent> filtered = filteredEvents();
  // An event that ends exactly now is still listed, and so is one that has begun but not ended.
  std::copy_if(filtered.cbegin(), filtered.cend(), std::back_inserter(upcoming),
               [&](const CalendarEvent& event) { return !(event.end < moment); });
  return upcoming;
}

void CalendarScreenModel::selectDay(const QDateTime& day) {
  m_selectedDay = day;
  emit changed();
}

void CalendarScreenModel::showMonth(const QDateTime& month) {
  m_shownMonth = month;
  emit changed();
}

void CalendarScreenModel::setCategoryFilter(const std::optional<QString>& categoryId) {
  m_categoryFilter = categoryId;
  emit changed();
}

// The end comes before the start in the parameters; both are QDateTime, so the compiler does not
// notice a swap.
QCoro::Task<CalendarEvent> CalendarScreenModel::addEvent(QString categoryId, QString description, QDateTime end,
                                                         QDateTime start, QString title) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const NewCalendarEvent made =
      co_await m_store.createEvent(m_roomId, m_calendarId.value_or(QString()), std::move(categoryId),
                                   std::move(description), std::move(end), std::move(start), std::move(title));
  guard.check();
  // A refresh while the notice went out may hold it already.
  m_events.removeIf([&](const CalendarEvent& event) { return event.id == made.event.id; });
  m_events.append(made.event);
  // Appended last and sorted stably, the new event lands behind those with the same start.
  sortByStart(m_events);
  emit changed();
  // The event itself was stored, so it stays listed and is returned; only the error text tells of
  // the notice.
  if (made.noticeFailure) fail(ui::userErrorText(made.noticeFailure));
  co_return made.event;
}

// The id is taken by value because it is read again after the await, when a caller's string could
// be gone.
QCoro::Task<void> CalendarScreenModel::removeEvent(QString eventId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await m_store.deleteEvent(m_roomId, eventId);
  guard.check();
  m_events.removeIf([&](const CalendarEvent& event) { return event.id == eventId; });
  emit changed();
}

QCoro::Task<CalendarCategory> CalendarScreenModel::addCategory(quint32 color, QString name) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const CalendarCategory made = co_await m_store.createCategory(m_roomId, color, std::move(name));
  guard.check();
  // Reread instead of appended, so the list keeps the order the store gives it.
  m_categories = m_store.categories(m_roomId);
  emit changed();
  co_return made;
}

QCoro::Task<void> CalendarScreenModel::removeCategory(QString categoryId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  co_await m_store.deleteCategory(m_roomId, categoryId);
  guard.check();
  m_categories.removeIf([&](const CalendarCategory& category) { return category.id == categoryId; });
  // A filter left on the removed category would go on hiding the other events with no chip shown
  // for it.
  if (m_categoryFilter == categoryId) m_categoryFilter.reset();
  emit changed();
}

}  // namespace diz::plugins::calendar
