#pragma once

// The printable document of one expense report ("Reisekostenabrechnung"): the header, the
// applicant's master data, one table per kind of position, the sums with the VAT breakdown and
// the refund, the signature lines, "Seite n von N" on every page of the main part, and, while
// receipt photos are on, the photos in an appendix without footer. All its texts are German in
// every language.

#include "plugins/expense_report/expense_amounts.h"
#include "plugins/expense_report/expense_records.h"
#include "shared/pdf_document.h"
#include "shared/pdf_fonts.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>

namespace diz::plugins::expense_report {

// At least 8 bytes that begin as JPEG (FF D8) or PNG (89 50 4E 47).
bool isEmbeddableImage(const QByteArray& bytes);
// "start – end", the one date it has, or none.
std::optional<QString> reportPeriodText(const ExpenseReport& report);

// `items`: the report's visible items in order; `photos`: the receipt photos to append, each
// with its item, in the order of the report's receipts, only those that loaded (others, and any
// that isEmbeddableImage refuses, are left out here too).
std::unique_ptr<shared::PdfDocument> buildExpenseReportPdf(const QList<ExpenseItem>& items,
                                                           const ExpenseProfile& profile,
                                                           const QList<QPair<ExpenseItem, QByteArray>>& photos,
                                                           const ExpenseReport& report, const ExpenseSettings& settings,
                                                           const shared::PdfFontTheme& theme,
                                                           const ExpenseTotals& totals);

}  // namespace diz::plugins::expense_report
