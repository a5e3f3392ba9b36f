/*
 * Converts between microsecond counts, ISO-8601 text and RecordTime, a pair of a millisecond
 * QDateTime and the 0 to 999 microseconds below it. Both factories go through one splitting helper
 * and differ in the zone alone. The writer and the parser share the rule that a trailing "Z" means
 * UTC and its absence means local time, so a change to one has to be matched in the other.
 */
#include "plugins/framework/boards/record_time.h"

#include <QRegularExpression>
#include <QTimeZone>

namespace diz::plugins {

namespace {

// Integer division rounds toward zero, so a count before 1970 leaves a negative rest; borrowing
// one millisecond brings it back into 0 to 999. For -1500 the split is first -1 and -500, then -2
// and 500, and -2 * 1000 + 500 is -1500 again.
RecordTime fromMicros(qint64 micros, Qt::TimeSpec zone) {
  qint64 millis = micros / 1000;
  qint64 rest = micros % 1000;
  if (rest < 0) {
    rest += 1000;
    millis -= 1;
  }
  return RecordTime{QDateTime::fromMSecsSinceEpoch(millis, zone), static_cast<int>(rest)};
}

}  // namespace

RecordTime RecordTime::fromMicrosLocal(qint64 microsSinceEpoch) { return fromMicros(microsSinceEpoch, Qt::LocalTime); }

RecordTime RecordTime::fromMicrosUtc(qint64 microsSinceEpoch) { return fromMicros(microsSinceEpoch, Qt::UTC); }

QString recordTimeText(const RecordTime& time) {
  const bool utc = time.time.timeSpec() == Qt::UTC;
  QString text = time.time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  // The padding to three digits keeps the decimal place: 7 microseconds after ".123" must read
  // ".123007", since ".1237" would mean 700.
  if (time.micros != 0) text += QStringLiteral("%1").arg(time.micros, 3, 10, QLatin1Char('0'));
  if (utc) text += QLatin1Char('Z');
  return text;
}

// The expression checks the shape and Qt's ISO parser checks the values, so a text such as
// "2024-02-30" matches the form but still gives none. A zone is accepted only after a time, and a
// date alone means midnight local time.
std::optional<RecordTime> parseRecordTime(const QString& text) {
  // A date, then optionally a time with a fraction of any length and a zone.
  static const QRegularExpression form(QStringLiteral(
      R"(^(\d{4}-\d{2}-\d{2})(?:[T ](\d{2}:\d{2}(?::\d{2})?)(?:[.,](\d+))?(Z|z|[+-]\d{2}(?::?\d{2})?)?)?$)"));
  const QRegularExpressionMatch match = form.match(text.trimmed());
  if (!match.hasMatch()) return std::nullopt;
  const QString fraction = match.captured(3);
  const QString zone = match.captured(4);
  const QString clock = match.captured(2).isEmpty() ? QStringLiteral("00:00:00") : match.captured(2);
  const QString base = match.captured(1) + QLatin1Char('T') + clock;
  QDateTime parsed = QDateTime::fromString(base, Qt::ISODate);
  if (!parsed.isValid()) return std::nullopt;
  // Zeros on the right make the fraction six digits long, and further digits are cut, not rounded:
  // "5" becomes "500000" (500 ms, 0 µs) and "1234567" becomes "123456" (123 ms, 456 µs).
  const QString digits = (fraction + QStringLiteral("000000")).left(6);
  const int millis = digits.left(3).toInt();
  const int micros = digits.mid(3, 3).toInt();
  if (zone.isEmpty()) {
    parsed.setTimeSpec(Qt::LocalTime);
    parsed = parsed.addMSecs(millis);
    return RecordTime{parsed, micros};
  }
  int offsetSeconds = 0;
  if (zone != QStringLiteral("Z") && zone != QStringLiteral("z")) {
    // Without the colon, "+02:00" and "+0200" read alike, and "+02" is too short to hold minutes.
    // The sign covers both parts: "-05:30" gives -(5 * 3600 + 30 * 60) = -19800 seconds.
    const QString bare = QString(zone).remove(QLatin1Char(':'));
    const int hours = bare.mid(1, 2).toInt();
    const int minutes = bare.size() >= 5 ? bare.mid(3, 2).toInt() : 0;
    offsetSeconds = (hours * 3600 + minutes * 60) * (bare.startsWith(QLatin1Char('-')) ? -1 : 1);
  }
  // The clock reading is first declared to be UTC and then shifted by the offset with its sign
  // turned: 12:00 at "+02:00" becomes 10:00 UTC.
  parsed.setTimeSpec(Qt::UTC);
  parsed = parsed.addMSecs(millis).addSecs(-offsetSeconds);
  return RecordTime{parsed, micros};
}

}  // namespace diz::plugins
