#pragma once

// The money, date and time formats every screen shares (German conventions unless a helper says
// otherwise) and the calendar steps that must survive clock changes. A date-time is read in its
// own time zone; "now" can be given so that the day labels can be checked at any moment.

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::ui {

// -123456 cents, "EUR" → "-1.234,56 EUR"; 5 cents, "" → "0,05".
QString formatMoneyCents(qint64 cents, const QString& currency = {});
// "0987-03-03"
QString formatDateYmd(QDate date);
// "03.03.987": the year is not padded.
QString formatDateDmy(QDate date);
QString dateLabel(QDate date);
// "03.03."
QString formatDayMonth(QDate date);
QString shortDateLabel(QDate date);
QString formatTimeHm(const QDateTime& dateTime);
QString formatTimeHms(const QDateTime& dateTime);
// A time of day as the system shows one, in the current language: "HH:mm" when the system's
// time format counts 24 hours, else the hour of 12 with the language's am/pm mark. Hours of 24
// and more (a start value that rolls into the next day) show as the hour of that next day.
QString formatTimeOfDay(int hour, int minute);
// The same against a given system time format (QLocale::timeFormat), for the tests.
QString formatTimeOfDay(int hour, int minute, const QString& systemTimeFormat);
// The translated month name, a blank and the year.
QString formatMonthYear(QDate date);
// Whole numbers without decimals, else one decimal with "." in English and "," otherwise.
QString formatOneDecimal(double value);
// 8 → "8h", 7.5 → "7,5h"; always the comma.
QString formatHoursShort(double hours);
// "Heute", "Gestern" (by calendar day in the time zone of `now`) or the long date in the
// current language.
QString formatDayLabel(const QDateTime& dateTime, const QDateTime& now = QDateTime::currentDateTime());

QStringList weekdayNames();
QStringList weekdayShortNames();
QStringList monthNames();

int isoWeekNumber(QDate date);
// "KW " and the ISO week number.
QString calendarWeekLabel(QDate date);
// The date n calendar days later at 00:00 in the date-time's own time zone.
QDateTime addCalendarDays(const QDateTime& dateTime, int days);
// The Monday of its week at 00:00.
QDateTime startOfWeek(const QDateTime& dateTime);
// The next day at 00:00, or the day after when the next day is a Sunday.
QDateTime nextDayNotSunday(const QDateTime& dateTime);
// An ISO-8601 date-time, or none when the text is not one.
std::optional<QDateTime> tryParseDateTime(const QString& text);

}  // namespace diz::ui
