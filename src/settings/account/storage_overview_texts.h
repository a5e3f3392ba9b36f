#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace diz::settings {

// The texts of the storage screen ("/settings/storage") in the current language: the title,
// the heading and the explanation of how the storage works (three paragraphs, an empty line
// between them). The usage card above them is the space screens' usage view for the own account.
class StorageOverviewTexts : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // "title", "heading", "explanation".
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  using QObject::QObject;

  static QVariantMap texts();
  static QString explanation();
};

}  // namespace diz::settings
