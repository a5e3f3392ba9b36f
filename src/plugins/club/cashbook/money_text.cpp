/*
 * Turns a typed German amount into integer cents, and cents back into the text of a field. Reading
 * removes the dots, splits at the comma, reads the signed units and then joins the decimals to
 * their cents. The arithmetic stays in integers, and a step that would overflow ends in no value
 * instead of a wrapped one. Text that moneyFieldText writes reads back as the same cents.
 */
#include "plugins/club/cashbook/money_text.h"

#include <QStringList>

namespace diz::club {

namespace {

bool allDigits(QStringView text) {
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

// An optional sign and decimal digits; "" reads as 0.
std::optional<qint64> signedUnits(const QString& text) {
  if (text.isEmpty()) return 0;
  QStringView digits(text);
  if (digits.startsWith(QLatin1Char('-')) || digits.startsWith(QLatin1Char('+'))) digits = digits.mid(1);
  if (digits.isEmpty() || !allDigits(digits)) return std::nullopt;
  bool ok = false;
  const qint64 value = text.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

}  // namespace

std::optional<qint64> parseMoneyText(const QString& text) {
  QString cleaned = text.trimmed();
  cleaned.remove(QLatin1Char('.'));
  cleaned.replace(QLatin1Char(','), QLatin1Char('.'));
  if (cleaned.isEmpty()) return std::nullopt;
  const QStringList parts = cleaned.split(QLatin1Char('.'));
  if (parts.size() >= 3) return std::nullopt;
  const std::optional<qint64> units = signedUnits(parts.first());
  if (!units) return std::nullopt;
  qint64 cents = 0;
  if (__builtin_mul_overflow(*units, qint64{100}, &cents)) return std::nullopt;
  if (parts.size() == 1) return cents;
  // Padded or cut to two digits: "5" becomes "50", "345" becomes "34", and the empty part of "12,"
  // becomes "00".
  const QString decimals = parts.at(1).leftJustified(2, QLatin1Char('0'), true);
  if (!allDigits(decimals)) return std::nullopt;
  const qint64 fraction = decimals.toLongLong();
  // The sign comes from the text, since "-0" has units of 0: "-0,50" must give 0 - 50 = -50, not
  // 50.
  const bool negative = parts.first().startsWith(QLatin1Char('-'));
  qint64 result = 0;
  const bool overflow =
      negative ? __builtin_sub_overflow(cents, fraction, &result) : __builtin_add_overflow(cents, fraction, &result);
  if (overflow) return std::nullopt;
  return result;
}

QString moneyFieldText(qint64 cents) {
  const bool negative = cents < 0;
  // Unsigned, so the smallest value has a magnitude too.
  const quint64 magnitude = negative ? quint64(0) - quint64(cents) : quint64(cents);
  const QString units = QString::number(magnitude / 100);
  const QString fraction = QString::number(magnitude % 100).rightJustified(2, QLatin1Char('0'));
  return (negative ? QStringLiteral("-") : QString()) + units + QLatin1Char(',') + fraction;
}

}  // namespace diz::club
