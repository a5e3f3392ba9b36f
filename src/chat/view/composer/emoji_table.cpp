/*
 * Answers the picker's questions from one constant table: the emoji of a category, those matching
 * a search, and an emoji's form in a given skin tone. Category and search walk the table in order,
 * while the tone functions look an emoji up by its text in a hash built on first use.
 */
#include "chat/view/composer/emoji_table.h"

#include <QHash>

#include <array>

namespace diz::chatview {

namespace {

// Written by hand from the common emoji; names as Unicode gives them, in lower case.
const auto kEmoji = std::to_array<EmojiEntry>({
#include "chat/view/composer/emoji_table.inc"
});

constexpr char32_t kFirstTone = 0x1F3FB;
constexpr char16_t kVariationSelector = 0xFE0F;

// The values point into kEmoji, which lives as long as the program, so they stay valid. If a text
// occurred twice, the later entry would win.
const QHash<QString, const EmojiEntry*>& byText() {
  static const QHash<QString, const EmojiEntry*> index = [] {
    QHash<QString, const EmojiEntry*> built;
    for (const EmojiEntry& entry : kEmoji) built.insert(QString::fromUtf8(entry.emoji), &entry);
    return built;
  }();
  return index;
}

}  // namespace

std::span<const EmojiEntry> emojiTable() { return kEmoji; }

QStringList emojisOf(EmojiCategory category) {
  QStringList found;
  for (const EmojiEntry& entry : kEmoji) {
    if (entry.category == category) found.append(QString::fromUtf8(entry.emoji));
  }
  return found;
}

QStringList searchEmoji(const QString& query) {
  const QStringList words = query.simplified().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  QStringList found;
  if (words.isEmpty()) return found;
  for (const EmojiEntry& entry : kEmoji) {
    const QString name = QString::fromUtf8(entry.name);
    bool all = true;
    // A word may match anywhere inside the name, so "at" finds "cat" too, and the order of the
    // words does not matter.
    for (const QString& word : words) all = all && name.contains(word);
    if (all) found.append(QString::fromUtf8(entry.emoji));
  }
  return found;
}

bool takesSkinTone(const QString& emoji) {
  const QHash<QString, const EmojiEntry*>& index = byText();
  const auto it = index.constFind(emoji);
  return it != index.cend() && (*it)->takesSkinTone;
}

QString withSkinTone(const QString& emoji, int tone) {
  if (tone < 1 || tone > kSkinTones || !takesSkinTone(emoji)) return emoji;
  // The tone follows the first code point and takes the place of its variation selector.
  const qsizetype firstLength = emoji.at(0).isHighSurrogate() ? 2 : 1;
  QString rest = emoji.mid(firstLength);
  if (rest.startsWith(QChar(kVariationSelector))) rest.remove(0, 1);
  // Tone 3 gives 0x1F3FB + 2 = 0x1F3FD. With tone 1, U+261D U+FE0F becomes U+261D U+1F3FB,
  // provided the table marks it as taking a tone.
  const char32_t modifier = kFirstTone + static_cast<char32_t>(tone - 1);
  return emoji.left(firstLength) + QString::fromUcs4(&modifier, 1) + rest;
}

}  // namespace diz::chatview
