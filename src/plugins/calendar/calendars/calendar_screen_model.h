#pragma once

// What the calendar screen of a room shows ("/calendar/:roomId", optionally "calendarId"): the
// loaded events and categories, the selected day, the shown month, the category filter and the
// loading flag, loaded once right after it is made. It writes through the account's event store
// and reads the calendar through the account's index.

#include "backend/base/lifetime_token.h"
#include "plugins/calendar/calendars/calendar_records.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

namespace diz::plugins::calendar {

class CalendarEventStore;
class CalendarIndex;

class CalendarScreenModel : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // The text of the last failure (a failed load, a write, a notice that did not go out), empty
  // when none; the screen shows it.
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(QDateTime selectedDay READ selectedDay NOTIFY changed)
  Q_PROPERTY(QDateTime shownMonth READ shownMonth NOTIFY changed)
  Q_PROPERTY(QString categoryFilter READ categoryFilterText NOTIFY changed)

 public:
  // `now` for the tests; unset: the wall clock.
  CalendarScreenModel(CalendarEventStore& store, CalendarIndex& index, QString roomId,
                      std::optional<QString> calendarId, std::function<QDateTime()> now = {},
                      QObject* parent = nullptr);

  bool loading() const { return m_loading; }
  QString errorText() const { return m_errorText; }
  QList<CalendarEvent> events() const { return m_events; }
  QList<CalendarCategory> categories() const { return m_categories; }
  QDateTime selectedDay() const { return m_selectedDay; }
  QDateTime shownMonth() const { return m_shownMonth; }
  std::optional<QString> categoryFilter() const { return m_categoryFilter; }
  QString categoryFilterText() const { return m_categoryFilter.value_or(QString()); }
  QString roomId() const { return m_roomId; }
  // Whether the model reads through `store` (the signed-in account's, once another took over).
  bool readsThrough(const CalendarEventStore& store) const { return &m_store == &store; }

  // Runs load once in the background: the screen calls it right after making the model.
  Q_INVOKABLE void start();
  // The events from the server, else from the cache; a load that cannot read either ends with
  // the error text.
  QCoro::Task<void> load();
  // The events and categories as the cache holds them now, once the load has ended: another
  // member's change, a history that answered, or a write the server refused.
  void refresh();
  // None without a calendar id, or when the room holds no calendar of that id.
  std::optional<SpaceCalendar> calendar();
  // Whether the own user creates events here: by the calendar's rule when it exists, else by the
  // room's level for events; and in both cases only when the own level reaches that level.
  bool canEdit();
  // Whether the own user manages categories: as canEdit, against the level for categories.
  bool canManageCategories();
  QList<CalendarEvent> filteredEvents() const;
  QList<CalendarEvent> dayEvents() const;
  // The filtered events whose end is not before now, in the list's order.
  QList<CalendarEvent> upcomingEvents() const;

  void selectDay(const QDateTime& day);
  void showMonth(const QDateTime& month);
  void setCategoryFilter(const std::optional<QString>& categoryId);

  // Each fails to its caller and leaves the lists as they were when the store's write fails. A
  // new event is listed once its state write succeeded; a notice that failed afterwards is
  // reported in the error text.
  QCoro::Task<CalendarEvent> addEvent(QString categoryId, QString description, QDateTime end, QDateTime start,
                                      QString title);
  QCoro::Task<void> removeEvent(QString eventId);
  QCoro::Task<CalendarCategory> addCategory(quint32 color, QString name);
  QCoro::Task<void> removeCategory(QString categoryId);

 signals:
  void changed();

 private:
  QDateTime now() const;
  bool ownRule(const QString& type);
  void fail(const QString& text);

  CalendarEventStore& m_store;
  CalendarIndex& m_index;
  QString m_roomId;
  std::optional<QString> m_calendarId;
  std::function<QDateTime()> m_now;
  bool m_started = false;
  bool m_loading = false;
  // A change was announced while the load was out: the load's answer may be older than it.
  bool m_refreshAfterLoad = false;
  QString m_errorText;
  QList<CalendarEvent> m_events;
  QList<CalendarCategory> m_categories;
  QDateTime m_selectedDay;
  QDateTime m_shownMonth;
  std::optional<QString> m_categoryFilter;
  backend::LifetimeToken m_lifetime{"CalendarScreenModel"};
};

}  // namespace diz::plugins::calendar
