#include "elements/rounded_image.h"

#include <QPainter>

namespace diz::elements {

RoundedImage::RoundedImage(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void RoundedImage::setSource(const QUrl& source) {
  if (source == m_source) return;
  m_source = source;
  // Only bundled or local images: the splash must not wait for anything.
  const QString path =
      source.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + source.path() : source.toLocalFile();
  m_image = QImage(path);
  emit sourceChanged();
  update();
}

void RoundedImage::setRadius(qreal radius) {
  if (qFuzzyCompare(radius, m_radius)) return;
  m_radius = radius;
  emit radiusChanged();
  update();
}

void RoundedImage::paint(QPainter* painter) {
  if (m_image.isNull()) return;
  const QRectF bounds = boundingRect();
  // Filling the rounded shape with the image as brush keeps the corners anti-aliased; a clip
  // path would cut them hard.
  QBrush brush(m_image);
  brush.setTransform(QTransform::fromTranslate(bounds.x(), bounds.y())
                         .scale(bounds.width() / m_image.width(), bounds.height() / m_image.height()));
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->setPen(Qt::NoPen);
  painter->setBrush(brush);
  painter->drawRoundedRect(bounds, m_radius, m_radius);
}

}  // namespace diz::elements

#include "moc_rounded_image.cpp"  // NOLINT(bugprone-suspicious-include): moc output
