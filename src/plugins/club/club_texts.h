#pragma once

// The club family's rows of the translation table: the rows of the board list for the cash
// books and the member lists and the texts of their board flows, the cash book's screens, the member
// lists' and the contributions'. The family's registration hands them to the table.

#include "ui/translation_table.h"

#include <QList>

namespace diz::club {

QList<ui::TranslationBlock> clubTexts();

}  // namespace diz::club
