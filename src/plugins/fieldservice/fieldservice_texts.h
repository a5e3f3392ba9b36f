#pragma once

// The field service family's rows of the translation table: the rows of the board list for the
// order lists, the order books and the folder boards and the texts of their board flows. The family's registration
// hands them to the table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::fieldservice {

QList<ui::TranslationBlock> fieldServiceTexts();

}  // namespace diz::fieldservice
