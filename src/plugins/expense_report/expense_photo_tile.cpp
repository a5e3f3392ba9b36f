/*
 * Paints the centre part of an image so that it fills the item without distortion; setting an
 * image schedules the repaint.
 */
#include "plugins/expense_report/expense_photo_tile.h"

#include <QPainter>

namespace diz::plugins::expense_report {

ExpensePhotoTile::ExpensePhotoTile(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void ExpensePhotoTile::setImage(const QVariant& image) {
  // A variant that holds no image gives a null one, and paint() then draws nothing.
  m_image = image.value<QImage>();
  emit imageChanged();
  update();
}

void ExpensePhotoTile::paint(QPainter* painter) {
  if (m_image.isNull() || width() <= 0 || height() <= 0) return;
  const QSizeF target(width(), height());
  const QSizeF scaled = QSizeF(m_image.size()).scaled(target, Qt::KeepAspectRatioByExpanding);
  // The visible part in image pixels: a 400x200 image in a 100x100 tile scales to 200x100, so the
  // source starts at x 100 and is 200x200.
  const QRectF source((scaled.width() - target.width()) / 2 * m_image.width() / scaled.width(),
                      (scaled.height() - target.height()) / 2 * m_image.height() / scaled.height(),
                      target.width() * m_image.width() / scaled.width(),
                      target.height() * m_image.height() / scaled.height());
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->drawImage(QRectF(QPointF(0, 0), target), m_image, source);
}

}  // namespace diz::plugins::expense_report
