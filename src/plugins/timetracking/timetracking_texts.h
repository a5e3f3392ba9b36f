#pragma once

// The time tracking family's rows of the translation table: its row of the board list and the
// texts of its board flows and its time service. The family's registration hands them to the table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::timetracking {

QList<ui::TranslationBlock> timeTrackingTexts();

}  // namespace diz::timetracking
