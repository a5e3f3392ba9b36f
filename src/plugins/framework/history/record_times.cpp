#include "plugins/framework/history/record_times.h"

#include "ui/formats.h"

#include <QDateTime>
#include <QRegularExpression>

namespace diz::plugins {

std::optional<qint64> isoTextMicros(const QString& text) {
  // The fraction is read here, to the microsecond; the parse sees the whole seconds only, so no
  // rounding of the fraction can carry into them.
  static const QRegularExpression fraction(QStringLiteral(R"((T\d{2}:\d{2}:\d{2})[.,](\d+))"));
  QString whole = text;
  qint64 fractionMicros = 0;
  const QRegularExpressionMatch match = fraction.match(text);
  if (match.hasMatch()) {
    fractionMicros = match.captured(2).left(6).leftJustified(6, QLatin1Char('0')).toLongLong();
    whole.replace(match.capturedStart(), match.capturedLength(), match.captured(1));
  }
  const std::optional<QDateTime> parsed = ui::tryParseDateTime(whole);
  if (!parsed || !parsed->isValid()) return std::nullopt;
  return parsed->toMSecsSinceEpoch() * 1000 + fractionMicros;
}

}  // namespace diz::plugins
