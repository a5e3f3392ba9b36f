#pragma once

// The calendar family's rows of the translation table: the texts only its code shows.

#include "ui/translation_table.h"

#include <QList>

namespace diz::plugins::calendar {

QList<ui::TranslationBlock> calendarTexts();

}  // namespace diz::plugins::calendar
