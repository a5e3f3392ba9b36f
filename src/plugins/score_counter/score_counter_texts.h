#pragma once

// The score counter's texts: each an inline map of the seven languages, picked in the current
// language, and the one row of the translation table (the title field's hint).

#include "ui/translation_table.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace diz::plugins::score_counter {

// The inline map of the German text; an empty map for a text the family does not hold.
QVariantMap scoreTextMap(const QString& german);
// The German text in the current language (through pickLocalized); a text the family does not
// hold passes through.
QString scoreText(const QString& german);
// "Spieler 1", "Spieler 2" … in the current language.
QString presetPlayerName(int number);
// The family's rows of the translation table.
QList<ui::TranslationBlock> scoreCounterTexts();

// The texts for QML as the singleton ScoreTexts.
class ScoreTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString text(const QString& german) { return scoreText(german); }
  // The score entry's filter (filterScoreEntry).
  Q_INVOKABLE static QString filterEntry(const QString& text);
};

}  // namespace diz::plugins::score_counter
