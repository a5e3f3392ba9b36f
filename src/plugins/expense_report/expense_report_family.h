#pragma once

// The expense reports family's one registration. The personal tool "expense_report" of the
// built-in catalog names the account's ExpenseReportStore (ExpenseReportStore::of), which the
// account's timeline stores make on first use and free at sign-out; the family brings no rows
// of the translation table, since the records' labels and the PDF are German in every language.
// The app calls it once at start through its list of families.

#include "plugins/framework/family_registry.h"

namespace diz::plugins::expense_report {

void registerFamily(FamilyRegistry& registry);

}  // namespace diz::plugins::expense_report
