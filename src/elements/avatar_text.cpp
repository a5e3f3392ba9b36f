/*
 * Derives an avatar's initials and colour from the name alone, so the same name gives the same
 * result wherever it is shown.
 */
#include "elements/avatar_text.h"

#include <QStringList>

#include <array>

namespace diz::elements {

namespace {

// The first character of a word, whole when it is a surrogate pair.
QString firstCharacter(const QString& word) {
  if (word.size() >= 2 && word.at(0).isHighSurrogate() && word.at(1).isLowSurrogate()) return word.left(2);
  return word.left(1);
}

}  // namespace

QString userInitials(const QString& name) {
  QString rest = name;
  // Removes every "@", not just a leading one, before the words are split: "@anna berg" gives
  // "AB".
  rest.remove(QLatin1Char('@'));
  rest = rest.trimmed();
  const QStringList words = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  if (words.isEmpty()) return QStringLiteral("?");
  if (words.size() == 1) return firstCharacter(words.first()).toUpper();
  return (firstCharacter(words.at(0)) + firstCharacter(words.at(1))).toUpper();
}

QColor avatarColour(const QString& name, const QColor& fallback) {
  static const std::array<QColor, 8> palette = {
      QColor(0x21, 0x96, 0xF3), QColor(0x4C, 0xAF, 0x50), QColor(0xFF, 0x98, 0x00), QColor(0x9C, 0x27, 0xB0),
      QColor(0xE9, 0x1E, 0x63), QColor(0x00, 0xBC, 0xD4), QColor(0x79, 0x55, 0x48), QColor(0x60, 0x7D, 0x8B)};
  if (name.isEmpty()) return fallback;
  quint64 sum = 0;
  for (const QChar unit : name) sum += unit.unicode();
  // For "ab" the sum is 97 + 98 = 195, and 195 % 8 = 3 picks the fourth colour. Reordering or
  // resizing the palette changes the colours of existing names.
  return palette.at(sum % palette.size());
}

}  // namespace diz::elements
