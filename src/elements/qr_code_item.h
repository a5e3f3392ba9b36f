#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QVector>

namespace diz::elements {

// The modules of a QR code, row by row; empty for a text that cannot be encoded.
struct QrModules {
  int size = 0;
  QVector<bool> dark;

  bool at(int row, int column) const { return dark.at(row * size + column); }
};

// The text as a QR code (byte mode, error correction M, the smallest version that holds it).
QrModules qrModulesOf(const QString& text);

// A QR code of its text with square modules and finder patterns, all in one colour; the space
// around it stays clear.
class QrCodeItem : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(QColor colour READ colour WRITE setColour NOTIFY colourChanged)
  Q_PROPERTY(int moduleCount READ moduleCount NOTIFY textChanged)

 public:
  explicit QrCodeItem(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) {}

  QString text() const { return m_text; }
  void setText(const QString& text);
  QColor colour() const { return m_colour; }
  void setColour(const QColor& colour);
  int moduleCount() const { return m_modules.size; }

  void paint(QPainter* painter) override;

 signals:
  void textChanged();
  void colourChanged();

 private:
  QString m_text;
  QColor m_colour;
  QrModules m_modules;
};

}  // namespace diz::elements
