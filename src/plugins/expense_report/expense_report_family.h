#pragma once

// The expense reports family's one registration. The personal tool "expense_report" of the
// built-in catalog opens the report list (the tools hub and the favourites rail); its store is
// the account's ExpenseReportStore (ExpenseReportStore::of), which the account's timeline stores
// make on first use and free at sign-out. The screens' texts come as the family's rows of the
// translation table; the records' labels and the PDF are German in every language.
// The app calls it once at start through its list of families.

#include "plugins/framework/family_registry.h"

namespace diz::plugins::expense_report {

inline constexpr char kExpenseListScreen[] = "qrc:/Vynora/ExpenseReport/qml/ExpenseReportListScreen.qml";

void registerFamily(FamilyRegistry& registry);

}  // namespace diz::plugins::expense_report
