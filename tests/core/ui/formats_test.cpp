// The shared money, date and calendar formats, and the calendar steps across clock changes in a
// fixed time zone.

#include "ui/formats.h"
#include "language_scope.h"

#include <QTimeZone>

#include <gtest/gtest.h>

using namespace diz::ui;
using diz::testing::LanguageScope;

namespace {

// Compares the format functions and calendar steps with tables of written-out results. Moments
// come from berlin(), so the outcome does not depend on the zone of the machine, and the dates are
// chosen around the two days of 2026 that do not have 24 hours. Tests that vary the language hold
// a LanguageScope for one case or block, while the functions that need the present moment get it
// as an argument.
const QTimeZone kBerlin(QByteArrayLiteral("Europe/Berlin"));

// Leaves seconds at zero and, without a time, gives midnight, which the expected values of the
// calendar steps rely on.
QDateTime berlin(int year, int month, int day, int hour = 0, int minute = 0) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute), kBerlin);
}

TEST(Formats, MoneyInCents) {
  struct Case {
    qint64 cents;
    // UTF-16 text, so that the euro sign needs no decoding from bytes.
    const char16_t* currency;
    const char16_t* expected;
  };
  // The sign must survive a whole part of zero: -5 cents is -0,05. The first thousands point
  // appears between 99999 and 100000 cents. The smallest qint64 has no positive counterpart in the
  // type, so a format that simply negates the amount would overflow on the last case. An empty
  // currency leaves no trailing blank.
  const Case cases[] = {
      {100, u"", u"1,00"},
      {-5, u"", u"-0,05"},
      {5, u"", u"0,05"},
      {0, u"", u"0,00"},
      {99999, u"", u"999,99"},
      {100000, u"", u"1.000,00"},
      {-123456, u"EUR", u"-1.234,56 EUR"},
      {123456789, u"€", u"1.234.567,89 €"},
      {std::numeric_limits<qint64>::min(), u"", u"-92.233.720.368.547.758,08"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(formatMoneyCents(c.cents, QString::fromUtf16(c.currency)), QString::fromUtf16(c.expected)) << c.cents;
  }
}

TEST(Formats, DatesAndTimes) {
  // A three-digit year separates the two forms: day first leaves it as 987, year first pads it to
  // 0987.
  const QDate early(987, 3, 3);
  EXPECT_EQ(formatDateDmy(early), QStringLiteral("03.03.987"));
  EXPECT_EQ(dateLabel(early), QStringLiteral("03.03.987"));
  EXPECT_EQ(formatDateYmd(early), QStringLiteral("0987-03-03"));
  EXPECT_EQ(formatDateYmd(QDate(2026, 12, 16)), QStringLiteral("2026-12-16"));
  EXPECT_EQ(formatDayMonth(QDate(2026, 1, 9)), QStringLiteral("09.01."));
  EXPECT_EQ(shortDateLabel(QDate(2026, 11, 30)), QStringLiteral("30.11."));
  // The seconds are added here because berlin() takes none; the short time then has to cut them
  // off.
  const QDateTime morning = berlin(2026, 5, 4, 7, 5).addSecs(9);
  EXPECT_EQ(formatTimeHm(morning), QStringLiteral("07:05"));
  EXPECT_EQ(formatTimeHms(morning), QStringLiteral("07:05:09"));
}

TEST(Formats, NumbersAndHours) {
  struct Case {
    AppLanguage language;
    double value;
    const char* oneDecimal;
    // The hours keep the comma in English too, where the plain number has a point: 7.5 against
    // 7,5h.
    const char* hours;
  };
  // A whole number loses its decimal, 8.0 to 8, and 7.26 is rounded to 7,3.
  const Case cases[] = {
      {AppLanguage::german, 8.0, "8", "8h"},      {AppLanguage::german, 7.5, "7,5", "7,5h"},
      {AppLanguage::english, 7.5, "7.5", "7,5h"}, {AppLanguage::french, 7.26, "7,3", "7,3h"},
      {AppLanguage::english, -2.0, "-2", "-2h"},  {AppLanguage::dutch, 0.1, "0,1", "0,1h"},
  };
  for (const Case& c : cases) {
    // Made inside the loop, so its life ends with the case and the next language starts on its
    // own.
    const LanguageScope language(c.language);
    EXPECT_EQ(formatOneDecimal(c.value), QLatin1String(c.oneDecimal)) << c.value;
    EXPECT_EQ(formatHoursShort(c.value), QLatin1String(c.hours)) << c.value;
  }
}

TEST(Formats, NamesAreTranslated) {
  {
    const LanguageScope german(AppLanguage::german);
    // The week starts on Monday, so the first name is Montag and the last short one So.
    EXPECT_EQ(weekdayNames().constFirst(), QStringLiteral("Montag"));
    EXPECT_EQ(weekdayShortNames().constLast(), QStringLiteral("So"));
    EXPECT_EQ(monthNames().size(), 12);
    EXPECT_EQ(formatMonthYear(QDate(2026, 3, 1)), QString::fromUtf16(u"März 2026"));
  }
  const LanguageScope english(AppLanguage::english);
  EXPECT_EQ(weekdayNames(),
            (QStringList{QStringLiteral("Monday"), QStringLiteral("Tuesday"), QStringLiteral("Wednesday"),
                         QStringLiteral("Thursday"), QStringLiteral("Friday"), QStringLiteral("Saturday"),
                         QStringLiteral("Sunday")}));
  EXPECT_EQ(weekdayShortNames().size(), 7);
  EXPECT_EQ(formatMonthYear(QDate(2026, 12, 1)), QStringLiteral("December 2026"));
}

TEST(Formats, IsoWeeks) {
  struct Case {
    QDate date;
    int week;
  };
  // A week belongs to the year that holds its Thursday. 1 January 2021 is a Friday, its Thursday
  // is 31 December 2020, so it counts as week 53; 30 December 2024 is a Monday whose Thursday is 2
  // January 2025, so it is already week 1.
  const Case cases[] = {
      {QDate(2021, 1, 1), 53},  {QDate(2021, 1, 4), 1},    {QDate(2020, 12, 31), 53}, {QDate(2026, 1, 1), 1},
      {QDate(2024, 12, 30), 1}, {QDate(2026, 12, 16), 51}, {QDate(2027, 1, 3), 53},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isoWeekNumber(c.date), c.week) << c.date.toString(Qt::ISODate).toStdString();
    // Qt's own ISO week serves as a second witness for the numbers in the table.
    EXPECT_EQ(isoWeekNumber(c.date), c.date.weekNumber());
  }
  EXPECT_EQ(calendarWeekLabel(QDate(2021, 1, 1)), QStringLiteral("KW 53"));
}

TEST(Formats, CalendarStepsLandOnMidnightAcrossClockChanges) {
  struct Case {
    QDateTime from;
    int days;
    QDateTime expected;
  };
  // Adding 24 hours would miss midnight: from 25 October 0:00 it ends at 23:00 on the same day,
  // and from 30 March 0:00 back it ends at 23:00 on 28 March. A time of day in the start, such as
  // 23:30, is dropped.
  const Case cases[] = {
      // Spring forward on 29 March 2026, fall back on 25 October 2026.
      {berlin(2026, 3, 28), 1, berlin(2026, 3, 29)},    {berlin(2026, 3, 29, 23, 30), 1, berlin(2026, 3, 30)},
      {berlin(2026, 3, 30), -1, berlin(2026, 3, 29)},   {berlin(2026, 10, 25), 1, berlin(2026, 10, 26)},
      {berlin(2026, 10, 26), -2, berlin(2026, 10, 24)}, {berlin(2026, 12, 31, 18), 1, berlin(2027, 1, 1)},
  };
  for (const Case& c : cases) {
    const QDateTime result = addCalendarDays(c.from, c.days);
    EXPECT_EQ(result, c.expected) << result.toString(Qt::ISODate).toStdString();
    // Equal QDateTime values only mean the same instant, which 22:00 UTC could also be; this
    // checks that the result's own clock shows midnight.
    EXPECT_EQ(result.time(), QTime(0, 0));
  }
  // A Sunday after the spring change: the Monday before it, at midnight.
  EXPECT_EQ(startOfWeek(berlin(2026, 3, 29, 12)), berlin(2026, 3, 23));
  // A Monday is its own start of week; only the time of day goes.
  EXPECT_EQ(startOfWeek(berlin(2026, 3, 30, 8)), berlin(2026, 3, 30));
  // Saturday → Monday; Friday → Saturday.
  EXPECT_EQ(nextDayNotSunday(berlin(2026, 3, 28, 15)), berlin(2026, 3, 30));
  EXPECT_EQ(nextDayNotSunday(berlin(2026, 10, 23, 15)), berlin(2026, 10, 24));
}

TEST(Formats, TheDayLabelCountsCalendarDays) {
  struct Case {
    AppLanguage language;
    QDateTime date;
    // Passed in instead of read from the clock, so each case gives the same label on any day.
    QDateTime now;
    QString expected;
  };
  // Elapsed time cannot decide the label. From 28 March 23:59 to 30 March 0:30 only 23 hours and
  // 31 minutes pass, yet two dates lie between them and the full date is due. In the first case
  // the date is later than now, but on the same day, so it is still today.
  const Case cases[] = {
      {AppLanguage::german, berlin(2026, 5, 4, 23, 59), berlin(2026, 5, 4, 0, 1), QStringLiteral("Heute")},
      {AppLanguage::german, berlin(2026, 5, 3, 0, 0), berlin(2026, 5, 4, 23, 0), QStringLiteral("Gestern")},
      // The day after the spring change has 23 hours before it: 24 hours back is the day before yesterday.
      {AppLanguage::german, berlin(2026, 3, 29, 0, 30), berlin(2026, 3, 30, 0, 30), QStringLiteral("Gestern")},
      {AppLanguage::german, berlin(2026, 3, 29, 12), berlin(2026, 3, 30, 10), QStringLiteral("Gestern")},
      // The fall-back day has 25 hours.
      {AppLanguage::german, berlin(2026, 10, 25, 0, 30), berlin(2026, 10, 26, 0, 10), QStringLiteral("Gestern")},
      {AppLanguage::french, berlin(2026, 10, 25, 23), berlin(2026, 10, 26, 0, 10), QStringLiteral("Hier")},
      {AppLanguage::english, berlin(2026, 10, 26, 0, 10), berlin(2026, 10, 26, 0, 10), QStringLiteral("Today")},
      {AppLanguage::german, berlin(2026, 3, 28, 23, 59), berlin(2026, 3, 30, 0, 30), QStringLiteral("28. März 2026")},
      {AppLanguage::english, berlin(2026, 3, 28, 12), berlin(2026, 3, 30, 12), QStringLiteral("28. March 2026")},
      // A moment given in UTC counts in the zone of now: 22:30 UTC on 3 May is 4 May in Berlin.
      {AppLanguage::german, QDateTime(QDate(2026, 5, 3), QTime(22, 30), QTimeZone::utc()), berlin(2026, 5, 4, 9),
       QStringLiteral("Heute")},
  };
  for (const Case& c : cases) {
    const LanguageScope language(c.language);
    EXPECT_EQ(formatDayLabel(c.date, c.now), c.expected) << c.date.toString(Qt::ISODate).toStdString();
  }
}

TEST(Formats, DateTimesParseOrGiveNone) {
  const std::optional<QDateTime> parsed = tryParseDateTime(QStringLiteral("2026-03-29T01:30:00Z"));
  ASSERT_TRUE(parsed);
  // Compared in UTC, so the check holds in whichever zone the parsed value is expressed.
  EXPECT_EQ(parsed->toUTC(), QDateTime(QDate(2026, 3, 29), QTime(1, 30), QTimeZone::utc()));
  EXPECT_TRUE(tryParseDateTime(QStringLiteral("2026-03-29T01:30:00.250+02:00")));
  // The third text has the right shape but a month 13, so the values are checked as well as the
  // pattern.
  for (const char* bad : {"", "gestern", "2026-13-01T00:00:00", "29.03.2026 01:30"}) {
    EXPECT_FALSE(tryParseDateTime(QLatin1String(bad))) << bad;
  }
}

}  // namespace
