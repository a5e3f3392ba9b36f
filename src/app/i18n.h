#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace diz::app {

// Every visible text passes through here. The texts are written in German; the table that
// turns them into the other languages comes later, so for now the German source is returned
// with its "{name}" placeholders filled.
class I18n : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  using QObject::QObject;

  static QString translate(const QString& source, const QVariantMap& params = {});

  Q_INVOKABLE QString t(const QString& source, const QVariantMap& params = {}) const {
    return translate(source, params);
  }
};

}  // namespace diz::app
