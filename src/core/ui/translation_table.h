#pragma once

#include <QHash>
#include <QString>

#include <array>
#include <initializer_list>

namespace diz::ui {

// The six languages a row holds, in this order; German is the key itself.
inline constexpr std::array<const char*, 6> kTranslationCodes = {"en", "nl", "fr", "es", "it", "pt"};

using TranslationRow = std::array<QString, 6>;

// One row as a feature writes it: the German source and the six texts, en, nl, fr, es, it, pt.
struct TranslationEntry {
  const char16_t* key;
  std::array<const char16_t*, 6> row;
};
// A feature's rows, held as a constant of the feature for the life of the process.
using TranslationBlock = std::initializer_list<TranslationEntry>;

// German source text → its row. Built from the feature maps on first use, a later map's row
// replacing an earlier one's with the same key, and kept for the life of the process.
const QHash<QString, TranslationRow>& translationTable();
// Adds a plugin family's rows from its own folder (its registration does, at start); a row
// replaces an earlier one with the same key.
void addTranslations(TranslationBlock block);

// The column of a language code in a row; -1 for "de" and unknown codes.
int translationColumn(const QString& code);

}  // namespace diz::ui
