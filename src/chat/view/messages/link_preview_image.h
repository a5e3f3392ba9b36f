#pragma once

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QImage>
#include <QQuickPaintedItem>

namespace diz::chatview {

// The picture of a link card, from the JPEG bytes the message carries and nothing else: it never
// asks the network. Drawn to fill its square, cut at the edges and rounded.
class LinkPreviewImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QByteArray bytes READ bytes WRITE setBytes NOTIFY bytesChanged)
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
  Q_PROPERTY(bool valid READ valid NOTIFY bytesChanged)

 public:
  // The width the picture is decoded at.
  static constexpr int kDecodeWidth = 168;

  explicit LinkPreviewImage(QQuickItem* parent = nullptr);

  QByteArray bytes() const { return m_bytes; }
  void setBytes(const QByteArray& bytes);
  qreal radius() const { return m_radius; }
  void setRadius(qreal radius);
  bool valid() const { return !m_image.isNull(); }
  QImage image() const { return m_image; }

  void paint(QPainter* painter) override;

 signals:
  void bytesChanged();
  void radiusChanged();

 private:
  QByteArray m_bytes;
  QImage m_image;
  qreal m_radius = 0;
};

}  // namespace diz::chatview
