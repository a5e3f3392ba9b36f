#include "plugins/framework/records/decimal_text.h"

#include <algorithm>
#include <limits>

namespace diz::plugins {

namespace {

bool isDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

}  // namespace

std::optional<qint64> parseDecimalHundredths(const QString& text) {
  const QString number = text.trimmed();
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  qint64 hundredths = 0;
  int decimals = -1;  // -1 before the decimal sign, then the decimals read so far
  bool roundUp = false;
  bool anyDigit = false;
  for (const QChar c : number) {
    if (c == QLatin1Char(',') || c == QLatin1Char('.')) {
      if (decimals >= 0) return std::nullopt;
      decimals = 0;
      continue;
    }
    if (!isDigit(c)) return std::nullopt;
    anyDigit = true;
    const int digit = c.unicode() - '0';
    if (decimals < 2) {
      if (hundredths > (kMax - digit) / 10) return std::nullopt;
      hundredths = hundredths * 10 + digit;
      if (decimals >= 0) ++decimals;
    } else {
      // The third decimal decides the rounding; the later ones cannot change it.
      if (decimals == 2) roundUp = digit >= 5;
      ++decimals;
    }
  }
  if (!anyDigit) return std::nullopt;
  // The whole part and the decimals read make a number of `max(decimals, 0)` places; up to two.
  for (int places = std::max(decimals, 0); places < 2; ++places) {
    if (hundredths > kMax / 10) return std::nullopt;
    hundredths *= 10;
  }
  if (roundUp) {
    if (hundredths == kMax) return std::nullopt;
    ++hundredths;
  }
  return hundredths;
}

}  // namespace diz::plugins
