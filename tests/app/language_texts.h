// What makes a screen's text one of the other language: the translation table's German sources
// whose English differs (foreign on an English screen) and those English texts (foreign on a
// German one), and the texts a user sees below an item. Names never come from the table, so
// they pass.
#pragma once

#include "ui/translation_table.h"

#include <QQuickItem>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace diz::testing {

inline QSet<QString> germanOnlyTexts() {
  QSet<QString> texts;
  const auto& table = ui::translationTable();
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    if (!it.value().at(0).isEmpty() && it.value().at(0) != it.key()) texts.insert(it.key());
  }
  return texts;
}

inline QSet<QString> englishOnlyTexts() {
  QSet<QString> texts;
  const auto& table = ui::translationTable();
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    if (!it.value().at(0).isEmpty() && it.value().at(0) != it.key()) texts.insert(it.value().at(0));
  }
  // A text that is the German source of another row is German as well.
  for (auto it = table.cbegin(); it != table.cend(); ++it) texts.remove(it.key());
  return texts;
}

// The texts a user sees below the item: every shown item's text and placeholder.
inline void visibleTexts(QQuickItem* item, QStringList& texts) {
  if (!item || !item->isVisible() || item->opacity() <= 0.0) return;
  for (const char* property : {"text", "placeholderText"}) {
    const QVariant value = item->property(property);
    if (value.typeId() == QMetaType::QString && !value.toString().trimmed().isEmpty()) {
      texts << value.toString().trimmed();
    }
  }
  for (QQuickItem* child : item->childItems()) visibleTexts(child, texts);
}

}  // namespace diz::testing
