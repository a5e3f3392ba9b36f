// The ICU skeleton formats of the plugins: the zone and the language of each call hold, also for
// the texts kept from earlier calls and past the bound of the kept texts.

#include "plugins/framework/records/date_skeleton.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace diz::plugins::date_skeleton_test {
namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

QDateTime utc(const char* text) { return QDateTime::fromString(s(text), Qt::ISODate).toUTC(); }

TEST(FormatSkeleton, EachCallKeepsItsZoneAndLanguage) {
  const QTimeZone berlin("Europe/Berlin");
  const QTimeZone tokyo("Asia/Tokyo");
  const QTimeZone utcZone = QTimeZone::utc();
  ASSERT_TRUE(berlin.isValid());
  ASSERT_TRUE(tokyo.isValid());
  struct Case {
    const char* skeleton;
    const char* instant;
    const QTimeZone* zone;
    const char* language;
    const char* expected;
  };
  const Case cases[] = {
      {"Hm", "2026-03-29T00:30:00Z", &utcZone, "de", "00:30"},
      {"Hm", "2026-03-29T00:30:00Z", &berlin, "de", "01:30"},
      {"Hm", "2026-03-29T00:30:00Z", &tokyo, "de", "09:30"},
      {"Hm", "2026-03-29T01:30:00Z", &berlin, "de", "03:30"},
      {"Hm", "2026-03-29T00:30:00Z", &utcZone, "de", "00:30"},
      {"yMMMMEEEEd", "2026-03-29T00:30:00Z", &berlin, "de", "Sonntag, 29. März 2026"},
      {"yMMMMEEEEd", "2026-03-29T00:30:00Z", &berlin, "en", "Sunday, March 29, 2026"},
      {"yMMMMEEEEd", "2026-03-28T23:30:00Z", &utcZone, "de", "Samstag, 28. März 2026"},
      {"yMMMMEEEEd", "2026-03-28T23:30:00Z", &berlin, "de", "Sonntag, 29. März 2026"},
  };
  // Twice: the second round answers from the kept texts.
  for (int round = 0; round < 2; ++round) {
    for (const Case& c : cases) {
      EXPECT_EQ(formatSkeleton(c.skeleton, utc(c.instant), s(c.language), *c.zone), s(c.expected))
          << c.skeleton << " " << c.instant << " " << c.zone->id().constData() << " " << c.language << " round "
          << round;
    }
  }
  // More instants than are kept: the texts stay right after the kept ones were dropped.
  const QDateTime start = utc("2026-01-01T00:00:00Z");
  for (int minute = 0; minute < 3000; ++minute) {
    const QDateTime at = start.addSecs(qint64(minute) * 60);
    const QString expected = at.toTimeZone(tokyo).toString(QStringLiteral("HH:mm"));
    ASSERT_EQ(formatSkeleton("Hm", at, s("de"), tokyo), expected) << minute;
  }
  EXPECT_EQ(formatSkeleton("Hm", utc("2026-03-29T00:30:00Z"), s("de"), berlin), s("01:30"));
}

}  // namespace
}  // namespace diz::plugins::date_skeleton_test
