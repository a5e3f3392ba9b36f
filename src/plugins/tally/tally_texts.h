#pragma once

// The tally family's rows of the translation table, in the seven languages: the space's sheet
// list, create page and sheet, and the personal tally. The family's registration hands them to
// the table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::plugins::tally {

QList<ui::TranslationBlock> tallyTexts();

// "Bierdeckel": the same word in every language, also the catalog name of both entries.
QString labelTally();

}  // namespace diz::plugins::tally
