#pragma once

#include <QHash>
#include <QString>

#include <array>

namespace diz::ui {

// The six languages a row holds, in this order; German is the key itself.
inline constexpr std::array<const char*, 6> kTranslationCodes = {"en", "nl", "fr", "es", "it", "pt"};

using TranslationRow = std::array<QString, 6>;

// German source text → its row. Built from the feature maps on first use, a later map's row
// replacing an earlier one's with the same key, and kept for the life of the process.
const QHash<QString, TranslationRow>& translationTable();

// The column of a language code in a row; -1 for "de" and unknown codes.
int translationColumn(const QString& code);

}  // namespace diz::ui
