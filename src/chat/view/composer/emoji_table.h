#pragma once

#include <QString>
#include <QStringList>

#include <span>

namespace diz::chatview {

enum class EmojiCategory { smileys, people, animals, food, activities, travel, objects, symbols, flags };

// One emoji of the picker: its text (UTF-8), its English name for the search, its category and
// whether it takes a skin tone.
struct EmojiEntry {
  const char* emoji;
  const char* name;
  EmojiCategory category;
  bool takesSkinTone;
};

// The picker's emoji, by category in the picker's order.
std::span<const EmojiEntry> emojiTable();
QStringList emojisOf(EmojiCategory category);
// The emoji whose English name holds every word of the query (case ignored), in table order;
// nothing for a blank query.
QStringList searchEmoji(const QString& query);

// The five skin tones, lightest first; tone 0 is none.
constexpr int kSkinTones = 5;
// The emoji with the tone (1 to 5) when it takes one; else, and for tone 0, unchanged.
QString withSkinTone(const QString& emoji, int tone);
bool takesSkinTone(const QString& emoji);

}  // namespace diz::chatview
