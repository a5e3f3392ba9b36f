#pragma once

// The notes family's rows of the translation table: the tool's name, the free note and the five
// template types. The history texts, section titles, hints and export labels are fixed German
// texts and have no rows. The family's registration hands them to the table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::notes {

QList<ui::TranslationBlock> notesTexts();

}  // namespace diz::notes
