#pragma once

// The sprint planning family's rows of the translation table: its screens' texts and refusals.
// The family's registration hands them to the table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::sprint {

QList<ui::TranslationBlock> sprintTexts();

}  // namespace diz::sprint
