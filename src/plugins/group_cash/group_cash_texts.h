#pragma once

// The group cash family's rows of the translation table, in the seven languages.

#include "ui/translation_table.h"

#include <QList>

namespace diz::plugins::group_cash {

QList<ui::TranslationBlock> groupCashTexts();

}  // namespace diz::plugins::group_cash
