#pragma once

// The lists family's rows of the translation table, in the seven languages: its screens' shared
// words, the date polls, the to-do lists, the polls and the shopping lists. The family's
// registration hands them to the table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::plugins::lists {

QList<ui::TranslationBlock> listTexts();

}  // namespace diz::plugins::lists
