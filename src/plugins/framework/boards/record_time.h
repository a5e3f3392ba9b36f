#pragma once

// The time of a plugin record as its JSON carries it: the date-time's extended ISO-8601 form
// "yyyy-MM-ddTHH:mm:ss.zzz", three more digits when the microseconds are not zero, and a
// trailing "Z" only for a UTC value (a local value carries no offset). Reading takes any ISO-8601
// date-time; one with an offset is held as UTC, one without as local time.

#include <QDateTime>
#include <QString>

#include <optional>

namespace diz::plugins {

struct RecordTime {
  // Milliseconds precision; UTC or local.
  QDateTime time;
  // The microseconds below the millisecond, 0 to 999.
  int micros = 0;

  bool operator==(const RecordTime&) const = default;

  // From microseconds since 1970-01-01 UTC, as local time.
  static RecordTime fromMicrosLocal(qint64 microsSinceEpoch);
  static RecordTime fromMicrosUtc(qint64 microsSinceEpoch);
};

QString recordTimeText(const RecordTime& time);
// None when the text is no ISO-8601 date-time.
std::optional<RecordTime> parseRecordTime(const QString& text);

}  // namespace diz::plugins
