#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QQuickPaintedItem>
#include <QVariantList>

namespace diz::chatview {

// A rounded bar filled with a linear gradient through its colours from the left edge to the
// right one: the track of a colour slider.
class GradientTrack : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList colours READ colours WRITE setColours NOTIFY coloursChanged)
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)

 public:
  explicit GradientTrack(QQuickItem* parent = nullptr) : QQuickPaintedItem(parent) { setAntialiasing(true); }

  QVariantList colours() const { return m_colours; }
  void setColours(const QVariantList& colours);
  qreal radius() const { return m_radius; }
  void setRadius(qreal radius);

  void paint(QPainter* painter) override;

 signals:
  void coloursChanged();
  void radiusChanged();

 private:
  QVariantList m_colours;
  qreal m_radius = 0;
};

}  // namespace diz::chatview
