/*
 * Converts between microseconds since the epoch and ISO texts. QDateTime handles the part it can
 * hold, and the finer digits are split off before it and joined on again by hand.
 */
#include "plugins/framework/records/iso_micros.h"

#include <QRegularExpression>

#include <chrono>

namespace diz::plugins {

namespace {

// Rounds down for negative values too, provided b is positive: -1 by 1000 gives -1, where plain
// division gives 0.
qint64 floorDiv(qint64 a, qint64 b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

QString microsText(qint64 micros, Qt::TimeSpec zone) {
  const qint64 ms = floorDiv(micros, 1000);
  // Thanks to the rounding down this lies between 0 and 999, also before 1970: -1 splits into -1
  // ms and 999.
  const qint64 rest = micros - ms * 1000;
  QString text = QDateTime::fromMSecsSinceEpoch(ms, zone).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
  // Padded to three digits, so 7 microseconds end in ".000007".
  if (rest != 0) text += QStringLiteral("%1").arg(rest, 3, 10, QLatin1Char('0'));
  return text;
}

}  // namespace

QString utcMicrosText(qint64 micros) { return microsText(micros, Qt::UTC) + QLatin1Char('Z'); }

QString localMicrosText(qint64 micros) { return microsText(micros, Qt::LocalTime); }

std::optional<qint64> parseIsoMicros(const QString& text) {
  static const QRegularExpression fraction(QStringLiteral(R"((T\d{2}:\d{2}:\d{2})[.,](\d+))"));
  QString whole = text;
  qint64 fractionMicros = 0;
  const QRegularExpressionMatch match = fraction.match(text);
  if (match.hasMatch()) {
    // Cut or filled to six digits: "5" becomes 500000 and "1234567" becomes 123456.
    fractionMicros = match.captured(2).left(6).leftJustified(6, QLatin1Char('0')).toLongLong();
    whole.replace(match.capturedStart(), match.capturedLength(), match.captured(1));
  }
  const QDateTime parsed = QDateTime::fromString(whole, Qt::ISODate);
  if (!parsed.isValid()) return std::nullopt;
  // The fraction was removed before parsing, so it is counted once. Half a second before the epoch
  // gives -1000000 + 500000 = -500000.
  return parsed.toMSecsSinceEpoch() * 1000 + fractionMicros;
}

bool isoTextNamesZone(const QString& text) {
  static const QRegularExpression zone(QStringLiteral(R"((Z|[+-]\d{2}(:?\d{2})?)$)"));
  const qsizetype time = text.indexOf(QLatin1Char('T'));
  // The search starts at the "T", so the hyphens of the date cannot pass for an offset.
  return time >= 0 && zone.match(text.mid(time)).hasMatch();
}

QDateTime localTimeOfMicros(qint64 micros) { return QDateTime::fromMSecsSinceEpoch(floorDiv(micros, 1000)); }

qint64 currentMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

}  // namespace diz::plugins
