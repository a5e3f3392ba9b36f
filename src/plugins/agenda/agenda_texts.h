#pragma once

// The agenda family's rows of the translation table: its row of the board list and the texts
// of its board flows. The family's registration hands them to the table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::agenda {

QList<ui::TranslationBlock> agendaTexts();

}  // namespace diz::agenda
