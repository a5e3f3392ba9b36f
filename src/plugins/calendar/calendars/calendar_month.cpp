/*
 * Turns events and categories into what a month view and its cards show. CalendarDayGroups has to
 * be rebuilt after a change of either, since its lookups read only the maps filled then. Days and
 * clock times pass through localDay and hm, so grouping and labels follow the machine's time zone.
 * An event counts only for the day it starts on, even when it runs past midnight.
 */
#include "plugins/calendar/calendars/calendar_month.h"

#include <QLocale>
#include <QMap>
#include <QSet>

#include <algorithm>

namespace diz::plugins::calendar {

namespace {

constexpr int kCells = 42;
constexpr int kMostDots = 3;

QDate localDay(const QDateTime& time) { return time.toLocalTime().date(); }

QString hm(const QDateTime& time) { return time.toLocalTime().time().toString(QStringLiteral("HH:mm")); }

}  // namespace

QList<int> monthGridDays(QDate month) {
  const QDate first(month.year(), month.month(), 1);
  // dayOfWeek is 1 for Monday, so this is the number of empty cells before day 1. March 2026
  // starts on a Sunday: offset 6, day 1 in cell 6, day 31 in cell 36. At most 6 + 31 = 37 cells
  // are filled, so 42 suffice.
  const int offset = first.dayOfWeek() - 1;
  const int length = first.daysInMonth();
  QList<int> days;
  days.reserve(kCells);
  for (int cell = 0; cell < kCells; ++cell) {
    const int day = cell - offset + 1;
    days.append(day >= 1 && day <= length ? day : 0);
  }
  return days;
}

// Starting from day 1 keeps the result on a first of the month; 31 March 2026 less one month would
// be clamped to 28 February.
QDate previousMonth(QDate month) { return QDate(month.year(), month.month(), 1).addMonths(-1); }

QDate nextMonth(QDate month) { return QDate(month.year(), month.month(), 1).addMonths(1); }

void CalendarDayGroups::rebuild(const QList<CalendarEvent>& events, const QList<CalendarCategory>& categories) {
  m_byDay.clear();
  m_colors.clear();
  for (const CalendarEvent& event : events) m_byDay[localDay(event.start)].append(event);
  for (const CalendarCategory& category : categories) m_colors.insert(category.id, category.color);
}

QList<CalendarDot> CalendarDayGroups::dotsOn(QDate day) const {
  const auto found = m_byDay.constFind(day);
  if (found == m_byDay.cend() || found->isEmpty()) return {};
  QList<CalendarDot> dots;
  QSet<QString> given;
  bool primaryGiven = false;
  for (const CalendarEvent& event : *found) {
    if (dots.size() >= kMostDots) break;
    if (event.categoryId.isEmpty()) {
      if (!primaryGiven) dots.append(CalendarDot{});
      primaryGiven = true;
      continue;
    }
    if (given.contains(event.categoryId)) continue;
    const auto color = m_colors.constFind(event.categoryId);
    // An event whose category isn't known uses up none of the three places. If no event yields a
    // dot, the fallback after the loop still marks the day.
    if (color == m_colors.cend()) continue;
    given.insert(event.categoryId);
    dots.append(CalendarDot{false, *color});
  }
  if (dots.isEmpty()) dots.append(CalendarDot{});
  return dots;
}

bool eventRunning(const CalendarEvent& event, const QDateTime& now) { return event.start < now && now < event.end; }

bool eventOver(const CalendarEvent& event, const QDateTime& now) { return event.end < now; }

QString eventTimeRange(const CalendarEvent& event) { return hm(event.start) + QStringLiteral(" - ") + hm(event.end); }

QList<UpcomingDay> upcomingByDay(const QList<CalendarEvent>& events) {
  QMap<QDate, QList<CalendarEvent>> byDay;
  for (const CalendarEvent& event : events) byDay[localDay(event.start)].append(event);
  QList<UpcomingDay> days;
  // QMap iterates by ascending key, so the days need no sort.
  for (auto day = byDay.cbegin(); day != byDay.cend(); ++day) days.append(UpcomingDay{day.key(), day.value()});
  return days;
}

QString upcomingDayHeading(QDate day, const QString& languageCode) {
  return QLocale(languageCode).toString(day, QStringLiteral("dddd, dd. MMMM"));
}

QString monthTitle(QDate month, const QString& languageCode) {
  return QLocale(languageCode).toString(month, QStringLiteral("MMMM yyyy"));
}

QStringList weekdayHeader(const QString& languageCode) {
  const QLocale locale(languageCode);
  QStringList names;
  // 23 March 2026 is a Monday, which matches the column order of monthGridDays.
  for (int day = 23; day <= 29; ++day) names.append(locale.toString(QDate(2026, 3, day), QStringLiteral("ddd")));
  return names;
}

QString exportDescription(const CalendarEvent& event, const QList<CalendarCategory>& categories) {
  QStringList lines;
  if (!event.description.isEmpty()) lines.append(event.description);
  const auto category = std::find_if(categories.cbegin(), categories.cend(), [&](const CalendarCategory& each) {
    // Without the test for an empty id, an event without category would match a category whose id
    // is empty.
    return !event.categoryId.isEmpty() && each.id == event.categoryId;
  });
  if (category != categories.cend()) lines.append(QLatin1Char('[') + category->name + QLatin1Char(']'));
  return lines.join(QLatin1Char('\n'));
}

QList<quint32> categoryPalette() {
  return {0xFF6366F1U, 0xFFEC4899U, 0xFFF59E0BU, 0xFF10B981U, 0xFF3B82F6U, 0xFFEF4444U, 0xFF8B5CF6U, 0xFF14B8A6U};
}

}  // namespace diz::plugins::calendar
