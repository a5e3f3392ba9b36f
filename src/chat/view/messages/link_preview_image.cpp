#include "chat/view/messages/link_preview_image.h"

#include <QBuffer>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

namespace diz::chatview {

LinkPreviewImage::LinkPreviewImage(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void LinkPreviewImage::setBytes(const QByteArray& bytes) {
  if (bytes == m_bytes) return;
  m_bytes = bytes;
  // Only a JPEG, as the preview's reader let through; decoded straight at the card's width, never
  // at the source's full size.
  QBuffer buffer(&m_bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "JPEG");
  m_image = QImage();
  const QSize full = reader.canRead() ? reader.size() : QSize();
  if (full.isValid() && full.width() > 0) {
    const int height = qMax(1, int(qint64(full.height()) * kDecodeWidth / full.width()));
    reader.setScaledSize(QSize(kDecodeWidth, height));
    m_image = reader.read();
  }
  emit bytesChanged();
  update();
}

void LinkPreviewImage::setRadius(qreal radius) {
  if (qFuzzyCompare(radius, m_radius)) return;
  m_radius = radius;
  emit radiusChanged();
  update();
}

void LinkPreviewImage::paint(QPainter* painter) {
  if (m_image.isNull() || width() <= 0 || height() <= 0) return;
  const QRectF target(0, 0, width(), height());
  // Cover: the picture's centre, as large as fits the item's shape.
  const qreal scale = qMax(target.width() / m_image.width(), target.height() / m_image.height());
  const QSizeF shown(target.width() / scale, target.height() / scale);
  const QRectF source((m_image.width() - shown.width()) / 2, (m_image.height() - shown.height()) / 2, shown.width(),
                      shown.height());
  QPainterPath clip;
  clip.addRoundedRect(target, m_radius, m_radius);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->setClipPath(clip);
  painter->drawImage(target, m_image, source);
}

}  // namespace diz::chatview

#include "moc_link_preview_image.cpp"  // NOLINT(bugprone-suspicious-include): moc output
