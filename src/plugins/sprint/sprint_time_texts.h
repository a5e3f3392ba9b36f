#pragma once

// The rows of the translation table for the time plugin's screens (availability and bookings)
// and the assignee picker's hour lines; the family's registration hands them to the table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::sprint {

QList<ui::TranslationBlock> sprintTimeTexts();

}  // namespace diz::sprint
