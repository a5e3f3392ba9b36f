/*
 * Turns expense records, totals and settings into the texts and row maps the screens show, and
 * typed text back into numbers. Nothing is stored between calls; the draft dates struct is the one
 * thing that changes, and its caller holds it. Money stays in whole cents and tax rates in basis
 * points until the last step, where moneyText() and the rate formatters make text of them. Row
 * lists are built top to bottom, and a flag set on the last row so far marks where a group ends,
 * so the order of the appends matters.
 */
#include "plugins/expense_report/expense_screen_rules.h"

#include "plugins/framework/records/decimal_text.h"

#include "ui/formats.h"
#include "ui/i18n.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace diz::plugins::expense_report {

namespace {

// Both flags start as false, so each row has the same keys and a view need not test for missing
// ones. markLast() turns them on later.
QVariantMap row(const QString& key, const QString& label, const QString& value, bool strong = false) {
  return {{QStringLiteral("key"), key},       {QStringLiteral("label"), label}, {QStringLiteral("value"), value},
          {QStringLiteral("strong"), strong}, {QStringLiteral("gap"), false},   {QStringLiteral("divider"), false}};
}

// Has to be called right after a group's last row was appended, as it marks whatever row is last
// at that time. An empty list is left alone.
void markLast(QList<QVariantMap>& rows, const char* flag) {
  if (!rows.isEmpty()) rows.last()[QString::fromLatin1(flag)] = true;
}

// A fixed pattern, the same in every language.
QString dmy(const QDateTime& date) { return date.toString(QStringLiteral("dd.MM.yyyy")); }

}  // namespace

QString positionCountText(int count) {
  // Only exactly 1 takes the singular; 0 goes through the plural form as "0 Positionen".
  if (count == 1) return ui::I18n::translate(QStringLiteral("1 Position"));
  return ui::I18n::translate(QStringLiteral("{n} Positionen"), {{QStringLiteral("n"), QString::number(count)}});
}

// All amounts in these texts pass through here, so the currency symbol from the settings shows the
// same way everywhere.
QString moneyText(qint64 cents, const ExpenseSettings& settings) {
  return ui::formatMoneyCents(cents, settings.currencySymbol);
}

QString reportCardLine(int count, qint64 totalCents, const ExpenseSettings& settings) {
  return positionCountText(count) + QStringLiteral(" · ") + moneyText(totalCents, settings);
}

QString reportPeriodLine(const ExpenseReport& report) {
  if (!report.startDate || !report.endDate) return {};
  return dmy(*report.startDate) + QStringLiteral(" – ") + dmy(*report.endDate);
}

QList<QVariantMap> totalsRows(const ExpenseTotals& totals, const ExpenseSettings& settings) {
  QList<QVariantMap> rows;
  // With a single kind its sum would just repeat the total, so the split starts at two. Receipts
  // and mileage without tax give three rows: two kinds, the second with the gap, then the total.
  if (totals.byKind.size() >= 2) {
    for (const ExpenseItemKind kind : allKinds()) {
      // Walking allKinds() instead of the totals gives the rows a fixed order, whichever kinds are
      // present.
      if (!totals.byKind.contains(kind)) continue;
      rows.append(row(QStringLiteral("kind_") + kindText(kind), kindLabel(kind),
                      moneyText(totals.byKind.value(kind), settings)));
    }
    markLast(rows, "gap");
  }
  // Skipped as a whole when the tax comes to 0, for example when all receipts have a rate of 0,
  // even with the tax module on.
  if (settings.vatEnabled && totals.vat != 0) {
    // Each rate's pair holds two amounts: the first goes into the label, the second is the row's
    // value.
    for (auto rate = totals.byRate.cbegin(); rate != totals.byRate.cend(); ++rate) {
      const QString label = ui::I18n::translate(QStringLiteral("darin {satz} auf {betrag}"),
                                                {{QStringLiteral("satz"), formatVatRate(rate.key())},
                                                 {QStringLiteral("betrag"), moneyText(rate.value().first, settings)}});
      rows.append(
          row(QStringLiteral("rate_") + QString::number(rate.key()), label, moneyText(rate.value().second, settings)));
    }
    rows.append(row(QStringLiteral("net"), ui::I18n::translate(QStringLiteral("Summe netto")),
                    moneyText(totals.net, settings)));
    rows.append(
        row(QStringLiteral("vat"), ui::I18n::translate(QStringLiteral("Summe MwSt")), moneyText(totals.vat, settings)));
    markLast(rows, "gap");
  }
  rows.append(row(QStringLiteral("total"), ui::I18n::translate(QStringLiteral("Erstattungsbetrag")),
                  moneyText(totals.total, settings), true));
  // The totals card reads "amount" where the editor's summary box reads "value". row() fills the
  // latter, so it is copied once all rows are there.
  for (QVariantMap& each : rows) each[QStringLiteral("amount")] = each.value(QStringLiteral("value"));
  return rows;
}

QString itemRowLine(const ExpenseItem& item, const ExpenseSettings& settings) {
  QStringList parts{dmy(item.date)};
  switch (item.kind) {
    case ExpenseItemKind::perDiem: {
      parts.append(dayTypeLabel(item.dayType));
      // The deduction appears only when there is one, with a typographic minus put in front of the
      // positive amount.
      if (item.mealDeductionCents() > 0) {
        parts.append(QStringLiteral("−") + moneyText(item.mealDeductionCents(), settings));
      }
      break;
    }
    case ExpenseItemKind::mileage:
      parts.append(formatKm(item.km) + QStringLiteral(" km × ") + moneyText(item.mileageRateCents, settings));
      break;
    case ExpenseItemKind::receipt:
      parts.append(categoryLabel(item.category));
      // The rate is left out while the tax module is off, though the item still carries it.
      if (settings.vatEnabled) parts.append(formatVatRate(item.vatRateBp));
      break;
  }
  return parts.join(QStringLiteral(" · "));
}

QList<int> vatChoices(int defaultRateBp, int itemRateBp) {
  QList<int> rates{0, 700, 1900};
  for (const int rate : {defaultRateBp, itemRateBp}) {
    // Tested against the growing list, so a default and an item rate that are equal are added
    // once. A default of 1900 with an item at 750 gives 0, 700, 750, 1900; the item's own rate is
    // always on offer, even after the default changed.
    if (!rates.contains(rate)) rates.append(rate);
  }
  std::sort(rates.begin(), rates.end());
  return rates;
}

QString otherVatRateText(int rateBp) {
  QString text = QString::number(rateBp / 100.0, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
  // Strips the zeros at the end, and the comma with them if nothing is left behind it. "7,50"
  // loses one zero and becomes "7,5"; "10,00" loses ",00" and keeps its 10, because the zero
  // before the comma is not at the end; "19,05" has nothing to strip.
  static const QRegularExpression trailing(QStringLiteral(",?0+$"));
  const QRegularExpressionMatch match = trailing.match(text);
  if (match.hasMatch()) text.truncate(match.capturedStart());
  return text.isEmpty() ? QStringLiteral("0") : text;
}

std::optional<int> parsePercentHundredths(const QString& text) {
  const std::optional<qint64> hundredths = parseDecimalHundredths(text);
  // The limit is inclusive: "100" gives 10000 and passes, "100,01" gives 10001 and is refused. It
  // is tested on the 64-bit value, before the cast to int could cut off a large number.
  if (!hundredths || *hundredths > 10000) return std::nullopt;
  return static_cast<int>(*hundredths);
}

// A hundredth of a percent is one basis point, so the number needs no conversion.
std::optional<int> parseVatRateText(const QString& text) { return parsePercentHundredths(text); }

// Unlike otherVatRateText(), a fraction keeps both decimals: 5.5 becomes "5,50" here, while 550
// basis points become "5,5" there.
QString percentFieldText(double percent) {
  if (percent == std::floor(percent)) return QString::number(static_cast<qint64>(percent));
  return QString::number(percent, 'f', 2).replace(QLatin1Char('.'), QLatin1Char(','));
}

// The rows above the last one explain how the amount comes about and depend on the kind; the
// amount itself closes the list in each case. A receipt without tax, or a day without meal
// deductions, has that one row alone.
QList<QVariantMap> summaryRows(const ExpenseItem& item, const ExpenseSettings& settings) {
  QList<QVariantMap> rows;
  switch (item.kind) {
    case ExpenseItemKind::receipt:
      if (settings.vatEnabled) {
        rows.append(row(QStringLiteral("net"), ui::I18n::translate(QStringLiteral("Netto")),
                        moneyText(item.netCents(settings), settings)));
        rows.append(row(QStringLiteral("vat"), QStringLiteral("MwSt ") + formatVatRate(item.vatRateBp),
                        moneyText(item.vatCents(settings), settings)));
        markLast(rows, "divider");
      }
      break;
    case ExpenseItemKind::mileage:
      // The whole calculation stands in the label and the value stays empty, as the result follows
      // in the amount row.
      rows.append(row(QStringLiteral("distance"),
                      formatKm(item.km) + QStringLiteral(" km × ") + moneyText(item.mileageRateCents, settings),
                      QString()));
      break;
    case ExpenseItemKind::perDiem:
      if (item.mealDeductionCents() > 0) {
        rows.append(row(
            QStringLiteral("rate"), ui::I18n::translate(QStringLiteral("Tagessatz")),
            moneyText(item.dayType == PerDiemDayType::partial ? item.partialDayCents : item.fullDayCents, settings)));
        rows.append(row(QStringLiteral("meals"), ui::I18n::translate(QStringLiteral("Kürzung Mahlzeiten")),
                        QStringLiteral("−") + moneyText(item.mealDeductionCents(), settings)));
        markLast(rows, "divider");
      }
      break;
  }
  const QString last = item.kind == ExpenseItemKind::receipt ? QStringLiteral("Brutto") : QStringLiteral("Betrag");
  rows.append(row(QStringLiteral("amount"), ui::I18n::translate(last), moneyText(item.amountCents(), settings), true));
  return rows;
}

std::optional<QString> saveRefusal(const ExpenseItem& item) {
  // One test on the resulting amount serves all kinds, whatever fields it comes from; the kind
  // decides only which text is shown.
  if (item.amountCents() > 0) return std::nullopt;
  if (item.kind == ExpenseItemKind::mileage) {
    return ui::I18n::translate(QStringLiteral("Bitte die gefahrenen Kilometer eintragen."));
  }
  return ui::I18n::translate(QStringLiteral("Bitte einen Betrag größer als 0 eintragen."));
}

QString itemDateCardText(const QDateTime& date) {
  return QLocale(QLocale::German).toString(date.date(), QStringLiteral("dddd, dd.MM.yyyy"));
}

ReportDraftDates ReportDraftDates::of(const std::optional<QDateTime>& start, const std::optional<QDateTime>& end,
                                      const QDateTime& now) {
  // Both missing dates take the same moment, so a report without dates starts as a trip of one
  // day.
  return ReportDraftDates{start.value_or(now), end.value_or(now)};
}

void ReportDraftDates::pickStart(QDate day) {
  start = QDateTime(day, start.time());
  // Compares days without their times. With an end on the 12th, a start on the 11th leaves it
  // alone, while a start on the 15th moves it to the 15th. Each side keeps its own time of day.
  if (end.date() < day) end = QDateTime(day, end.time());
}

// Changes the day and keeps the time; the start is neither compared nor moved here.
void ReportDraftDates::pickEnd(QDate day) { end = QDateTime(day, end.time()); }

// The match is exact, including case. "activity" has no category of the same name and maps to
// entertainment; unknown or empty text falls to other, so an import does not fail on it.
ExpenseCategory categoryOfTravelExpense(const QString& category) {
  if (category == QStringLiteral("transport")) return ExpenseCategory::transport;
  if (category == QStringLiteral("accommodation")) return ExpenseCategory::accommodation;
  if (category == QStringLiteral("food")) return ExpenseCategory::food;
  if (category == QStringLiteral("activity")) return ExpenseCategory::entertainment;
  return ExpenseCategory::other;
}

bool preselectedForImport(bool roomTrip, const QString& paidBy, const QString& ownUserId) {
  // The payer matters for room trips alone: there, what another member paid starts out unselected.
  // On other trips everything is preselected.
  return !roomTrip || paidBy.isEmpty() || paidBy == ownUserId;
}

QString payerLocalPart(const QString& userId) {
  // Cuts at the first colon and then drops the first "@". Text with neither comes back unchanged,
  // and empty text stays empty.
  QString name = userId.section(QLatin1Char(':'), 0, 0);
  const qsizetype at = name.indexOf(QLatin1Char('@'));
  if (at >= 0) name.remove(at, 1);
  return name;
}

QString expenseCountText(int count) {
  if (count == 1) return ui::I18n::translate(QStringLiteral("1 Ausgabe"));
  return ui::I18n::translate(QStringLiteral("{n} Ausgaben"), {{QStringLiteral("n"), QString::number(count)}});
}

}  // namespace diz::plugins::expense_report
