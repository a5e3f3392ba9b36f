#pragma once

// The shifts family's rows of the translation table: its row of the board list for the rosters
// and the texts of its board flows. The family's registration hands them to the table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::shifts {

QList<ui::TranslationBlock> shiftTexts();

}  // namespace diz::shifts
