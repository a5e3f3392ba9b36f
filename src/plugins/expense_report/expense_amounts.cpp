/*
 * Computes what an expense item is worth in whole cents, adds items up into a report's totals and
 * converts between numbers and German text. amountCents() picks the formula by kind; net and VAT
 * derive from its result, and computeExpenseTotals() sums these already rounded figures. Rates and
 * percentages come from the item itself; of the settings only the VAT switch is read.
 */
#include "plugins/expense_report/expense_amounts.h"

#include "plugins/framework/records/decimal_text.h"

#include <QRegularExpression>

#include <cmath>

namespace diz::plugins::expense_report {

namespace {

// Halves away from zero; the integer operands are multiplied exactly before the division.
qint64 roundedShare(qint64 base, qint64 factor, qint64 divisor) {
  // For example 25 * 10 / 100 is 2.5 and gives 3.
  return std::llround(double(base * factor) / double(divisor));
}

}  // namespace

// With a full-day rate of 2800 and 20, 40 and 40 percent, the three meals take off 560, 1120 and
// 1120, together the whole rate.
qint64 ExpenseItem::mealDeductionCents() const {
  if (kind != ExpenseItemKind::perDiem) return 0;
  // Each meal on its own, always of the full-day rate.
  qint64 deduction = 0;
  if (breakfastProvided) deduction += roundedShare(fullDayCents, breakfastPct, 100);
  if (lunchProvided) deduction += roundedShare(fullDayCents, lunchPct, 100);
  if (dinnerProvided) deduction += roundedShare(fullDayCents, dinnerPct, 100);
  return deduction;
}

qint64 ExpenseItem::perDiemCents() const {
  const qint64 dayRate = dayType == PerDiemDayType::partial ? partialDayCents : fullDayCents;
  // The deduction can exceed a partial day's rate: 1400 less 1680 for breakfast and lunch would be
  // -280 and becomes 0.
  return std::max<qint64>(0, dayRate - mealDeductionCents());
}

qint64 ExpenseItem::amountCents() const {
  switch (kind) {
    // 12.5 km at 30 cents give 375 cents.
    case ExpenseItemKind::mileage: return std::llround(km * double(mileageRateCents));
    case ExpenseItemKind::perDiem: return perDiemCents();
    case ExpenseItemKind::receipt: break;
  }
  return grossCents;
}

qint64 ExpenseItem::netCents(const ExpenseSettings& settings) const {
  const qint64 amount = amountCents();
  if (!settings.vatEnabled || kind != ExpenseItemKind::receipt) return amount;
  // Takes the tax out of a gross amount: 1000 cents at 1900 basis points are 1000 * 10000 / 11900
  // = 840.34, so 840 net.
  return roundedShare(amount, 10000, 10000 + qint64(vatRateBp));
}

// A difference rather than a second rounding, so net and VAT always add up to the amount: 840 +
// 160 = 1000.
qint64 ExpenseItem::vatCents(const ExpenseSettings& settings) const { return amountCents() - netCents(settings); }

QString ExpenseItem::displayTitle() const {
  if (!description.isEmpty()) return description;
  switch (kind) {
    case ExpenseItemKind::perDiem: return dayTypeLabel(dayType);
    case ExpenseItemKind::mileage:
      if (!fromLocation.isEmpty() || !toLocation.isEmpty()) return fromLocation + QStringLiteral(" → ") + toLocation;
      return QStringLiteral("Fahrt");
    case ExpenseItemKind::receipt: break;
  }
  return categoryLabel(category);
}

// Rounding happens per item, not on the sum: two receipts of 1000 at 1900 give 1680 net, whereas
// 2000 at once would give 1681.
ExpenseTotals computeExpenseTotals(const QList<ExpenseItem>& items, const ExpenseSettings& settings) {
  ExpenseTotals totals;
  for (const ExpenseItem& item : items) {
    const qint64 amount = item.amountCents();
    const qint64 net = item.netCents(settings);
    const qint64 vat = amount - net;
    totals.total += amount;
    totals.net += net;
    totals.vat += vat;
    totals.byKind[item.kind] += amount;
    if (settings.vatEnabled && item.kind == ExpenseItemKind::receipt) {
      QPair<qint64, qint64>& rate = totals.byRate[item.vatRateBp];
      rate.first += net;
      rate.second += vat;
    }
  }
  return totals;
}

QString formatKm(double km) {
  const qint64 tenths = std::llround(km * 10.0);
  const qint64 whole = std::abs(tenths) / 10;
  const qint64 rest = std::abs(tenths) % 10;
  // The sign comes from the rounded tenths, so -0.04 prints "0" and not "-0".
  QString text = (tenths < 0 ? QStringLiteral("-") : QString()) + QString::number(whole);
  if (rest != 0) text += QLatin1Char(',') + QString::number(rest);
  return text;
}

QString formatVatRate(int basisPoints) {
  if (basisPoints % 100 == 0) return QString::number(basisPoints / 100) + QStringLiteral(" %");
  // Sign and magnitude are handled apart because -50 / 100 is 0 and would lose the minus; -50
  // becomes "-0,50" and then "-0,5".
  const int magnitude = std::abs(basisPoints);
  QString text = (basisPoints < 0 ? QStringLiteral("-") : QString()) + QString::number(magnitude / 100) +
                 QLatin1Char(',') + QStringLiteral("%1").arg(magnitude % 100, 2, 10, QLatin1Char('0'));
  static const QRegularExpression trailing(QStringLiteral(",?0+$"));
  text.remove(trailing);
  return text + QStringLiteral(" %");
}

std::optional<qint64> parseMoneyToCents(const QString& text) {
  QString cleaned = text.trimmed();
  cleaned.remove(QStringLiteral("€"));
  static const QRegularExpression blanks(QStringLiteral("\\s"));
  cleaned.remove(blanks);
  if (cleaned.isEmpty()) return std::nullopt;
  // Dots count as thousands separators only when a comma is present: "1.234,56" becomes "1234,56",
  // while "12.50" keeps its dot.
  if (cleaned.contains(QLatin1Char(','))) cleaned.remove(QLatin1Char('.'));
  return parseDecimalHundredths(cleaned);
}

}  // namespace diz::plugins::expense_report
