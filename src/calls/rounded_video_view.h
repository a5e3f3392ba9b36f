#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>
#include <QVideoSink>

namespace diz::calls {

// A participant's video drawn inside rounded corners: the scene graph's video output clips only
// to its bounding box, so a small frame with round corners (the own preview) draws its pictures
// itself, each scaled to cover the item, cut to the rounded rectangle and, for the own camera,
// mirrored. Its sink is fed like a VideoOutput's.
class RoundedVideoView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVideoSink* videoSink READ videoSink CONSTANT)
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
  Q_PROPERTY(bool mirrored READ mirrored WRITE setMirrored NOTIFY mirroredChanged)

 public:
  explicit RoundedVideoView(QQuickItem* parent = nullptr);

  QVideoSink* videoSink() { return &m_sink; }
  qreal radius() const { return m_radius; }
  void setRadius(qreal radius);
  bool mirrored() const { return m_mirrored; }
  void setMirrored(bool mirrored);

  void paint(QPainter* painter) override;

 signals:
  void radiusChanged();
  void mirroredChanged();

 private:
  void onFrame(const QVideoFrame& frame);

  QVideoSink m_sink;
  QImage m_picture;
  qreal m_radius = 0;
  bool m_mirrored = false;
};

}  // namespace diz::calls
