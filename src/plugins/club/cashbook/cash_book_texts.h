#pragma once

// The cash book screens' rows of the translation table: the book screen with its annual report,
// the booking editor, the settings sheet and the cash book's lines in the board list.

#include "ui/translation_table.h"

namespace diz::club {

const ui::TranslationBlock& cashBookScreenTexts();

}  // namespace diz::club
