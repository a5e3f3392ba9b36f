#pragma once

// What the calendar screen draws from its model, as plain functions and one grouping: the six
// rows of a month (Monday first), the events of each day grouped once per change of the events,
// a day's dots, a card's running and over state, its time range, the coming events by day, the
// month title, the weekday names and the text an event is exported with.

#include "plugins/calendar/calendars/calendar_records.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace diz::plugins::calendar {

// The 42 cells of the month of `month`, row by row: the day number, or 0 for an empty cell.
QList<int> monthGridDays(QDate month);
// The first day of the month before and after the month of `month`.
QDate previousMonth(QDate month);
QDate nextMonth(QDate month);

// A dot of a day cell: a category's ARGB colour, or the primary colour of the theme.
struct CalendarDot {
  bool primary = true;
  quint32 color = 0;
  bool operator==(const CalendarDot&) const = default;
};

// The events grouped by the local day of their start, each day in the list's order, and the
// categories by id: made once per change of the model's events, read by all 42 cells.
class CalendarDayGroups {
 public:
  void rebuild(const QList<CalendarEvent>& events, const QList<CalendarCategory>& categories);
  // The day's events; empty for a day without any.
  QList<CalendarEvent> eventsOn(QDate day) const { return m_byDay.value(day); }
  // At most three: one per found category in the events' order, one primary dot for the first
  // event without category; a single primary dot when none results for a day with events.
  QList<CalendarDot> dotsOn(QDate day) const;

 private:
  QHash<QDate, QList<CalendarEvent>> m_byDay;
  QHash<QString, quint32> m_colors;
};

// The card's state against `now`: running while start < now < end, over once end < now.
bool eventRunning(const CalendarEvent& event, const QDateTime& now);
bool eventOver(const CalendarEvent& event, const QDateTime& now);
// "HH:mm - HH:mm" of the local start and end.
QString eventTimeRange(const CalendarEvent& event);

struct UpcomingDay {
  QDate day;
  QList<CalendarEvent> events;
};
// By the local day of the start, days ascending, each day in the list's order.
QList<UpcomingDay> upcomingByDay(const QList<CalendarEvent>& events);

// "EEEE, dd. MMMM", "MMMM yyyy" and the seven "E" names of 23 to 29 March 2026 in the language
// of the code ("de", "en", ...).
QString upcomingDayHeading(QDate day, const QString& languageCode);
QString monthTitle(QDate month, const QString& languageCode);
QStringList weekdayHeader(const QString& languageCode);

// The description (when not empty), then "[" + the category's name + "]" when the event's
// category is among `categories`, joined by a line feed.
QString exportDescription(const CalendarEvent& event, const QList<CalendarCategory>& categories);

// The eight colours offered for a new category, in their order.
QList<quint32> categoryPalette();

}  // namespace diz::plugins::calendar
