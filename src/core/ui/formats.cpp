/*
 * Turns money, dates and times into display text and steps through calendar days. Most numeric
 * formats are put together from pad2 and fixed separators and ignore the app's language; day and
 * month names go through I18n::translate, and the long date and the am/pm time through a QLocale
 * of the current language. The calendar steps return midnights in the time zone of the date-time
 * they were given.
 */
#include "ui/formats.h"

#include "ui/app_language.h"
#include "ui/i18n.h"

#include <QLocale>
#include <QTimeZone>
#include <QVariantMap>

#include <cmath>
#include <cstdlib>

namespace diz::ui {

namespace {

// Pads but never cuts: 7 gives "07", 123 stays "123".
QString pad2(int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); }

// Looked up again on each call, so the names follow a change of language.
QStringList translated(std::initializer_list<const char16_t*> sources) {
  QStringList names;
  names.reserve(static_cast<qsizetype>(sources.size()));
  for (const char16_t* source : sources) names.append(I18n::translate(QString::fromUtf16(source)));
  return names;
}

// Exact, without tolerance: 7.96 is not whole, so it goes to oneDecimal and comes out rounded, as
// "8,0" or "8.0".
bool isWhole(double value) { return value == std::round(value); }

QString oneDecimal(double value, QChar separator) {
  return QString::number(value, 'f', 1).replace(QLatin1Char('.'), separator);
}

// Noon of the date in the zone: a day step from there never lands on the wrong day.
QDateTime noonOf(QDate date, const QDateTime& zoneOf) { return QDateTime(date, QTime(12, 0), zoneOf.timeZone()); }

QDateTime midnightOf(QDate date, const QDateTime& zoneOf) { return QDateTime(date, QTime(0, 0), zoneOf.timeZone()); }

}  // namespace

QString formatMoneyCents(qint64 cents, const QString& currency) {
  // Negating the smallest qint64 would overflow, while the unsigned subtraction wraps to the right
  // magnitude. Working without the sign also keeps it for small amounts: -5 splits into 0 and 5
  // and becomes "-0,05", although -5 / 100 alone would be a plain 0.
  const quint64 magnitude = cents < 0 ? 0ULL - static_cast<quint64>(cents) : static_cast<quint64>(cents);
  // German grouping ("1.234.567") whatever the app's language.
  QLocale german(QLocale::German, QLocale::Germany);
  german.setNumberOptions(QLocale::DefaultNumberOptions);
  QString text = german.toString(static_cast<qulonglong>(magnitude / 100)) + QLatin1Char(',') +
                 pad2(static_cast<int>(magnitude % 100));
  if (cents < 0) text.prepend(QLatin1Char('-'));
  if (!currency.isEmpty()) text += QLatin1Char(' ') + currency;
  return text;
}

QString formatDateYmd(QDate date) {
  return QStringLiteral("%1-%2-%3").arg(date.year(), 4, 10, QLatin1Char('0')).arg(pad2(date.month()), pad2(date.day()));
}

QString formatDateDmy(QDate date) {
  return pad2(date.day()) + QLatin1Char('.') + pad2(date.month()) + QLatin1Char('.') + QString::number(date.year());
}

QString dateLabel(QDate date) { return formatDateDmy(date); }

QString formatDayMonth(QDate date) {
  return pad2(date.day()) + QLatin1Char('.') + pad2(date.month()) + QLatin1Char('.');
}

QString shortDateLabel(QDate date) { return formatDayMonth(date); }

QString formatTimeHm(const QDateTime& dateTime) {
  const QTime time = dateTime.time();
  return pad2(time.hour()) + QLatin1Char(':') + pad2(time.minute());
}

QString formatTimeHms(const QDateTime& dateTime) {
  return formatTimeHm(dateTime) + QLatin1Char(':') + pad2(dateTime.time().second());
}

QString formatTimeOfDay(int hour, int minute) {
  return formatTimeOfDay(hour, minute, QLocale::system().timeFormat(QLocale::ShortFormat));
}

QString formatTimeOfDay(int hour, int minute, const QString& systemTimeFormat) {
  // In C++ the remainder keeps the sign, so 24 is added before the second one: hour -1 gives 23,
  // hour 25 gives 1. Minutes wrap on their own without moving the hour: 10 and 75 give 10:15.
  const QTime time(((hour % 24) + 24) % 24, ((minute % 60) + 60) % 60);
  // "H" (or "HH") counts 24 hours; a format of "h" alone needs the am/pm mark.
  if (systemTimeFormat.contains(QLatin1Char('H')) || !systemTimeFormat.contains(QLatin1Char('h'))) {
    return pad2(time.hour()) + QLatin1Char(':') + pad2(time.minute());
  }
  return QLocale(languageCode(currentLanguage())).toString(time, QStringLiteral("h:mm AP"));
}

QString formatMonthYear(QDate date) {
  // Months count from 1, the list from 0. value() gives an empty name when the index is out of
  // range, as for an invalid date, whose month is 0.
  return monthNames().value(date.month() - 1) + QLatin1Char(' ') + QString::number(date.year());
}

QString formatOneDecimal(double value) {
  if (isWhole(value)) return QString::number(static_cast<qint64>(std::round(value)));
  return oneDecimal(value, currentLanguage() == AppLanguage::english ? QLatin1Char('.') : QLatin1Char(','));
}

QString formatHoursShort(double hours) {
  if (isWhole(hours)) return QString::number(static_cast<qint64>(std::round(hours))) + QLatin1Char('h');
  return oneDecimal(hours, QLatin1Char(',')) + QLatin1Char('h');
}

QString formatDayLabel(const QDateTime& dateTime, const QDateTime& now) {
  const QDate today = now.date();
  // Both days must be read in the same zone: 23:30 UTC on 3 May is already 4 May where the clock
  // is two hours ahead.
  const QDate day = dateTime.toTimeZone(now.timeZone()).date();
  if (day == today) {
    return I18n::pickLocalized(
        I18n::languageMap({u"Heute", u"Today", u"Vandaag", u"Aujourd'hui", u"Hoy", u"Oggi", u"Hoje"}));
  }
  // The day before by the calendar: across a clock change that day has 23 or 25 hours.
  if (day == today.addDays(-1)) {
    return I18n::pickLocalized(
        I18n::languageMap({u"Gestern", u"Yesterday", u"Gisteren", u"Hier", u"Ayer", u"Ieri", u"Ontem"}));
  }
  return QLocale(languageCode(currentLanguage())).toString(day, QStringLiteral("d. MMMM yyyy"));
}

QStringList weekdayNames() {
  // Monday comes first, so a date's name is at dayOfWeek() - 1.
  return translated({u"Montag", u"Dienstag", u"Mittwoch", u"Donnerstag", u"Freitag", u"Samstag", u"Sonntag"});
}

QStringList weekdayShortNames() { return translated({u"Mo", u"Di", u"Mi", u"Do", u"Fr", u"Sa", u"So"}); }

QStringList monthNames() {
  return translated({u"Januar", u"Februar", u"März", u"April", u"Mai", u"Juni", u"Juli", u"August", u"September",
                     u"Oktober", u"November", u"Dezember"});
}

int isoWeekNumber(QDate date) {
  // The week belongs to the year of its Thursday.
  const QDate thursday = date.addDays(4 - date.dayOfWeek());
  // 1 January 2021 is a Friday, so its Thursday is 31 December 2020, 365 days after that year's
  // first: 365 / 7 + 1 gives week 53.
  return static_cast<int>(QDate(thursday.year(), 1, 1).daysTo(thursday) / 7) + 1;
}

QString calendarWeekLabel(QDate date) { return QStringLiteral("KW ") + QString::number(isoWeekNumber(date)); }

QDateTime addCalendarDays(const QDateTime& dateTime, int days) {
  // Steps of 24 hours from noon may arrive at 11:00 or 13:00 after a clock change, still on the
  // wanted date; only that date is kept. The cast comes first because an int product would
  // overflow beyond 24855 days.
  const QDateTime noon = noonOf(dateTime.date(), dateTime).addSecs(static_cast<qint64>(days) * 24 * 3600);
  return midnightOf(noon.date(), dateTime);
}

// Monday is day 1 and steps by 0, Sunday is day 7 and steps back by 6.
QDateTime startOfWeek(const QDateTime& dateTime) { return addCalendarDays(dateTime, 1 - dateTime.date().dayOfWeek()); }

QDateTime nextDayNotSunday(const QDateTime& dateTime) {
  QDate next = dateTime.date().addDays(1);
  // From a Saturday this gives Monday; from a Friday the Saturday stands.
  if (next.dayOfWeek() == Qt::Sunday) next = next.addDays(1);
  return midnightOf(next, dateTime);
}

std::optional<QDateTime> tryParseDateTime(const QString& text) {
  QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
  if (!parsed.isValid()) parsed = QDateTime::fromString(text, Qt::ISODate);
  // A text that fails in both forms becomes none, so callers never receive an invalid date-time.
  if (!parsed.isValid()) return std::nullopt;
  return parsed;
}

}  // namespace diz::ui
