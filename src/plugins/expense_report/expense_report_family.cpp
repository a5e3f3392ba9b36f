#include "plugins/expense_report/expense_report_family.h"

#include "plugins/expense_report/expense_report_texts.h"

#include <QUrl>

namespace diz::plugins::expense_report {

void registerFamily(FamilyRegistry& registry) {
  registry.beginFamily(QStringLiteral("expense_report"));
  // The tools hub and the favourites rail open the list by the catalog id.
  registry.addScreen(QStringLiteral("expense_report"), QUrl(QString::fromLatin1(kExpenseListScreen)));
  registry.addTranslations(expenseReportTexts());
}

}  // namespace diz::plugins::expense_report
