#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSizeF>
#include <QVariantList>

namespace diz::shared {

// A signature's strokes, each a flat list x0, y0, x1, y1, … relative to the drawing area (0 to 1).
using SignatureStrokes = QList<QList<double>>;

// The path of the strokes in an area of `size`: a stroke of fewer than two numbers is skipped, a
// trailing odd number is ignored.
QPainterPath signaturePath(const SignatureStrokes& strokes, const QSizeF& size);
SignatureStrokes signatureStrokesOf(const QVariantList& strokes);

// A read-only drawing of a signature captured on a device; as wide as the item, as high as it is
// told. It repaints when it is given another stroke list.
class SignatureView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList strokes READ strokes WRITE setStrokes NOTIFY strokesChanged)

 public:
  static constexpr double kLineWidth = 2.2;
  static constexpr QRgb kInkColour = 0xFF1A237E;

  explicit SignatureView(QQuickItem* parent = nullptr);

  QVariantList strokes() const { return m_strokes; }
  void setStrokes(const QVariantList& strokes);
  void paint(QPainter* painter) override;

 signals:
  void strokesChanged();

 private:
  QVariantList m_strokes;
  SignatureStrokes m_parsed;
};

// What a signature pad holds: the strokes in the order drawn, each a list of points.
class SignaturePadController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool empty READ isEmpty NOTIFY changed)

 public:
  using QObject::QObject;

  const QList<QList<QPointF>>& strokes() const { return m_strokes; }
  // Empty while no stroke has two points: single taps draw nothing.
  bool isEmpty() const;
  Q_INVOKABLE void beginStroke(QPointF point);
  Q_INVOKABLE void extendStroke(QPointF point);
  // Empties the pad and tells the listeners, also when it held nothing.
  Q_INVOKABLE void clear();

 signals:
  void changed();

 private:
  QList<QList<QPointF>> m_strokes;
};

}  // namespace diz::shared
