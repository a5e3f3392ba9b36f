#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>
#include <QUrl>

namespace diz::elements {

// An image clipped to a rectangle with round, anti-aliased corners. Qt Quick has no rounded
// clip of its own without the graphical-effects module.
class RoundedImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
  Q_PROPERTY(bool loaded READ loaded NOTIFY sourceChanged)

 public:
  explicit RoundedImage(QQuickItem* parent = nullptr);

  QUrl source() const { return m_source; }
  void setSource(const QUrl& source);
  qreal radius() const { return m_radius; }
  void setRadius(qreal radius);
  bool loaded() const { return !m_image.isNull(); }

  void paint(QPainter* painter) override;

 signals:
  void sourceChanged();
  void radiusChanged();

 private:
  QUrl m_source;
  QImage m_image;
  qreal m_radius = 0;
};

}  // namespace diz::elements
