#pragma once

// The photo gallery's texts: each an inline map of the seven languages, picked in the current
// language.

#include "ui/translation_table.h"

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace diz::plugins::gallery {

// The inline map of the German text; an empty map for a text the family does not hold.
QVariantMap galleryTextMap(const QString& german);
// The German text in the current language; a text the family does not hold passes through.
QString galleryText(const QString& german);
// The family's rows of the translation table (none: its texts are inline maps).
QList<ui::TranslationBlock> galleryTexts();
// "{n} Foto(s) konnten nicht hochgeladen werden." with the number.
QString failedUploadsText(int count);

inline const QString kNoPermissionText = QStringLiteral("Keine Berechtigung");

// The texts for QML as the singleton GalleryTexts.
class GalleryTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;
  Q_INVOKABLE static QString text(const QString& german) { return galleryText(german); }
};

}  // namespace diz::plugins::gallery
