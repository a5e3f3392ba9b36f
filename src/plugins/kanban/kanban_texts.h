#pragma once

// The kanban family's rows of the translation table: the refusals of its writes. The family's
// registration hands them to the table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::kanban {

QList<ui::TranslationBlock> kanbanTexts();

}  // namespace diz::kanban
