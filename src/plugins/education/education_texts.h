#pragma once

// The education family's rows of the translation table: the rows of the board list for the
// video libraries and the course plans and the texts of their board flows. The family's registration hands them to the
// table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::education {

QList<ui::TranslationBlock> educationTexts();

}  // namespace diz::education
