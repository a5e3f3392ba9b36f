#pragma once

// The office family's rows of the translation table: the rows of the board list for the
// booking plans and the personnel files and the texts of their board flows. The family's registration hands them to the
// table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::office {

QList<ui::TranslationBlock> officeTexts();

}  // namespace diz::office
