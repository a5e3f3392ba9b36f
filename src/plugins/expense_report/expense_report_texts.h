#pragma once

// The expense reports' rows of the translation table: every text its screens show in the seven
// languages. The labels of kinds, categories and day types, the positions' titles, the date card
// and the PDF stay German in every language and have no row.

#include "ui/translation_table.h"

#include <QList>

namespace diz::plugins::expense_report {

QList<ui::TranslationBlock> expenseReportTexts();

}  // namespace diz::plugins::expense_report
