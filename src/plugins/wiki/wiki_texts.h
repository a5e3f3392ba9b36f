#pragma once

// The community wiki's texts: each an inline map of the seven languages, picked in the current
// language.

#include "ui/translation_table.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace diz::plugins::wiki {

// The inline map of the German text; an empty map for a text the family does not hold.
QVariantMap wikiTextMap(const QString& german);
// The German text in the current language; a text the family does not hold passes through.
QString wikiText(const QString& german);
// The family's rows of the translation table (none: its texts are inline maps).
QList<ui::TranslationBlock> wikiTexts();

inline const QString kNoPermissionText = QStringLiteral("Keine Berechtigung");
inline const QString kTooLongText = QStringLiteral("Der Artikel ist zu lang. Bitte kürzen oder aufteilen.");

// The texts for QML as the singleton WikiTexts.
class WikiTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString text(const QString& german) { return wikiText(german); }
};

}  // namespace diz::plugins::wiki
