#include "plugins/expense_report/expense_report_family.h"

namespace diz::plugins::expense_report {

void registerFamily(FamilyRegistry& registry) { registry.beginFamily(QStringLiteral("expense_report")); }

}  // namespace diz::plugins::expense_report
