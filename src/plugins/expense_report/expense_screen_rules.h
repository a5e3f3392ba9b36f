#pragma once

// The rules of the expense screens that hold no state: the list's card lines, the totals card's
// rows, the editor's tax choices, summary rows and typed numbers, the settings' dialog texts,
// the report dates' draft and the trip import's choices. The controllers
// (expense_report_screens.h) show what these give.

#include "plugins/expense_report/expense_amounts.h"
#include "plugins/expense_report/expense_records.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace diz::plugins::expense_report {

// "1 Position" / "{n} Positionen", translated.
QString positionCountText(int count);
// "1 Position · 119,00 €".
QString reportCardLine(int count, qint64 totalCents, const ExpenseSettings& settings);
// "dd.MM.yyyy – dd.MM.yyyy" when both dates are set, else empty.
QString reportPeriodLine(const ExpenseReport& report);
QString moneyText(qint64 cents, const ExpenseSettings& settings);

// The totals card: {"key", "label", "amount", "strong", "gap"} per row, the gap after a group.
QList<QVariantMap> totalsRows(const ExpenseTotals& totals, const ExpenseSettings& settings);

// The second line of a position's row: the date, then its kind's facts, joined by " · ".
QString itemRowLine(const ExpenseItem& item, const ExpenseSettings& settings);

// The tax rates offered for a receipt: 0, 700, 1900, the default and the item's, ascending,
// without duplicates.
QList<int> vatChoices(int defaultRateBp, int itemRateBp);
// "Anderer Satz": 1900 → "19", 750 → "7,5", 1905 → "19,05", 0 → "0".
QString otherVatRateText(int rateBp);
// A typed percentage from 0 to 100 ("," or "."), trimmed, read exactly in hundredths of a
// percent ("0,285" → 29); none otherwise.
std::optional<int> parsePercentHundredths(const QString& text);
// The percentage as basis points (7,5 → 750), none outside 0 to 100.
std::optional<int> parseVatRateText(const QString& text);
// The settings' percent field: 19 → "19", 5.5 → "5,50".
QString percentFieldText(double percent);

// The summary box of the editor: {"key", "label", "value", "strong", "divider"} per row.
QList<QVariantMap> summaryRows(const ExpenseItem& item, const ExpenseSettings& settings);
// The refusal of a save: none while the amount is above 0.
std::optional<QString> saveRefusal(const ExpenseItem& item);
// "EEEE, dd.MM.yyyy" in German, whatever the language.
QString itemDateCardText(const QDateTime& date);

// The dates of the "Neue Abrechnung" and "Angaben" dialogs: a start after the end moves the end.
struct ReportDraftDates {
  QDateTime start;
  QDateTime end;

  // The report's dates, now where it has none.
  static ReportDraftDates of(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end,
                             const QDateTime& now);
  void pickStart(QDate day);
  void pickEnd(QDate day);
};

// The trip import.
ExpenseCategory categoryOfTravelExpense(const QString& category);
// For a room trip: paid by nobody or by the own user.
bool preselectedForImport(bool roomTrip, const QString& paidBy, const QString& ownUserId);
// "@bernd:server" → "bernd".
QString payerLocalPart(const QString& userId);
// "1 Ausgabe" / "{n} Ausgaben", translated.
QString expenseCountText(int count);

}  // namespace diz::plugins::expense_report
