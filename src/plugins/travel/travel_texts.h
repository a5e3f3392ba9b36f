#pragma once

// The travel planner family's rows of the translation table, in the seven languages.

#include "ui/translation_table.h"

#include <QList>

namespace diz::plugins::travel {

QList<ui::TranslationBlock> travelTexts();

}  // namespace diz::plugins::travel
