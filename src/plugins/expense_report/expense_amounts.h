#pragma once

// The arithmetic of the expense reports: the sums of a report and the text forms of distances,
// tax rates and typed money. The item's own amounts are members of ExpenseItem
// (expense_records.h) and computed in expense_amounts.cpp; every screen and the PDF use these.

#include "plugins/expense_report/expense_records.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>

#include <optional>

namespace diz::plugins::expense_report {

struct ExpenseTotals {
  // The refund ("Erstattungsbetrag").
  qint64 total = 0;
  qint64 net = 0;
  qint64 vat = 0;
  // Only the kinds that occur.
  QMap<ExpenseItemKind, qint64> byKind;
  // Per rate in basis points: (net, VAT) of the receipts; empty while VAT is off.
  QMap<int, QPair<qint64, qint64>> byRate;

  bool operator==(const ExpenseTotals&) const = default;
};

ExpenseTotals computeExpenseTotals(const QList<ExpenseItem>& items, const ExpenseSettings& settings);

// 12.46 → "12,5", 12.0 → "12": one decimal, the tenths rounded half away from zero.
QString formatKm(double km);
// 1900 → "19 %", 1950 → "19,5 %", 5 → "0,05 %".
QString formatVatRate(int basisPoints);
// "1.234,56" → 123456, "12,50 €" → 1250; none for an empty, negative or unreadable text.
std::optional<qint64> parseMoneyToCents(const QString& text);

}  // namespace diz::plugins::expense_report
