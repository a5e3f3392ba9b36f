#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace diz::settings {

// The text size sheet's working value: set from the settings when the sheet opens, moved by the
// slider without touching the app, stored when a drag ends or on "Zurücksetzen".
class FontScaleController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(double working READ working NOTIFY changed)
  Q_PROPERTY(QString percentText READ percentText NOTIFY changed)
  Q_PROPERTY(bool resetEnabled READ resetEnabled NOTIFY changed)

 public:
  explicit FontScaleController(QObject* parent = nullptr);

  double working() const { return m_working; }
  QString percentText() const;
  bool resetEnabled() const;

  Q_INVOKABLE void move(double scale);
  Q_INVOKABLE void commit(double scale);
  Q_INVOKABLE void reset();

 signals:
  void changed();
  void stored();

 private:
  void store(double scale);

  double m_working = 1.0;
};

}  // namespace diz::settings
