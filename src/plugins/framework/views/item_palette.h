#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

#include <optional>

namespace diz::plugins {

// The six colours of plugin items (lists, cards, entries), by index 0 to 5.
inline constexpr int kItemPaletteSize = 6;
// The index's colour, opaque; none outside 0 to 5.
std::optional<QColor> paletteColor(int index);
// The colour choice's answer to a tap on `tapped`: none when it was the selected one (the choice
// is cleared), else the tapped index.
std::optional<int> colorChoiceAfterTap(std::optional<int> selected, int tapped);

// The palette for QML: `ItemPalette.color(i)`.
class ItemPalette : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(int count READ count CONSTANT)

 public:
  using QObject::QObject;

  static int count() { return kItemPaletteSize; }
  Q_INVOKABLE static QColor color(int index) { return paletteColor(index).value_or(QColor()); }
  // -1 for none.
  Q_INVOKABLE static int choiceAfterTap(int selected, int tapped) {
    return colorChoiceAfterTap(selected < 0 ? std::nullopt : std::optional<int>(selected), tapped).value_or(-1);
  }
};

}  // namespace diz::plugins
