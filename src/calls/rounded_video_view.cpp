#include "calls/rounded_video_view.h"

#include <QPainter>
#include <QPainterPath>
#include <QSysInfo>
#include <QVideoFrame>

#include <algorithm>

namespace diz::calls {

RoundedVideoView::RoundedVideoView(QQuickItem* parent) : QQuickPaintedItem(parent) {
  setAntialiasing(true);
  setOpaquePainting(false);
  connect(&m_sink, &QVideoSink::videoFrameChanged, this, &RoundedVideoView::onFrame);
}

void RoundedVideoView::setRadius(qreal radius) {
  if (qFuzzyCompare(m_radius, radius)) return;
  m_radius = radius;
  emit radiusChanged();
  update();
}

void RoundedVideoView::setMirrored(bool mirrored) {
  if (m_mirrored == mirrored) return;
  m_mirrored = mirrored;
  emit mirroredChanged();
  update();
}

namespace {

// The picture of a frame. Frames of 32-bit RGB formats are copied as they lie; others go
// through Qt's conversion, which asks for the window's graphics backend.
QImage pictureOf(const QVideoFrame& frame) {
  if (!frame.isValid()) return {};
  const QVideoFrameFormat::PixelFormat format = frame.pixelFormat();
  QImage::Format image = QImage::Format_Invalid;
  if (format == QVideoFrameFormat::Format_BGRA8888 || format == QVideoFrameFormat::Format_BGRA8888_Premultiplied) {
    // B, G, R, A in memory: the little-endian layout of a 32-bit ARGB pixel.
    image = format == QVideoFrameFormat::Format_BGRA8888 ? QImage::Format_ARGB32 : QImage::Format_ARGB32_Premultiplied;
  } else if (format == QVideoFrameFormat::Format_BGRX8888) {
    image = QImage::Format_RGB32;
  } else if (format == QVideoFrameFormat::Format_RGBA8888) {
    image = QImage::Format_RGBA8888;
  }
  if (image == QImage::Format_Invalid || QSysInfo::ByteOrder != QSysInfo::LittleEndian) return frame.toImage();
  QVideoFrame mapped = frame;
  if (!mapped.map(QVideoFrame::ReadOnly)) return {};
  QImage copy = QImage(mapped.bits(0), mapped.width(), mapped.height(), mapped.bytesPerLine(0), image).copy();
  mapped.unmap();
  return copy;
}

}  // namespace

void RoundedVideoView::onFrame(const QVideoFrame& frame) {
  m_picture = pictureOf(frame);
  update();
}

void RoundedVideoView::paint(QPainter* painter) {
  const QRectF box = boundingRect();
  if (m_picture.isNull() || box.isEmpty()) return;
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath rounded;
  rounded.addRoundedRect(box, m_radius, m_radius);
  painter->setClipPath(rounded);
  // Scaled to cover the box, the overhang cut off evenly on both sides.
  const QSizeF picture = m_picture.size();
  const qreal scale = std::max(box.width() / picture.width(), box.height() / picture.height());
  const QSizeF shown(box.width() / scale, box.height() / scale);
  const QRectF source(QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown);
  if (m_mirrored) {
    painter->translate(box.width(), 0);
    painter->scale(-1, 1);
  }
  painter->drawImage(box, m_picture, source);
}

}  // namespace diz::calls

#include "moc_rounded_video_view.cpp"  // NOLINT(bugprone-suspicious-include): moc output
