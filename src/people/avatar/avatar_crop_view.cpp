/*
 * Paints the controller's image under a fixed, centred square frame and darkens what lies outside
 * it. The view's size and margin determine the frame side, which goes to the controller; the
 * controller answers with the scale and the crop square that paint() uses. Its signals trigger
 * repaints.
 */
#include "people/avatar/avatar_crop_view.h"

#include "people/avatar/avatar_crop_controller.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace diz::avatar {

AvatarCropView::AvatarCropView(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void AvatarCropView::setController(AvatarCropController* controller) {
  if (m_controller == controller) return;
  // Without this the former controller would go on causing repaints.
  if (m_controller) disconnect(m_controller, nullptr, this, nullptr);
  m_controller = controller;
  if (m_controller) {
    connect(m_controller, &AvatarCropController::cropChanged, this, [this] { update(); });
    connect(m_controller, &AvatarCropController::imageChanged, this, [this] { update(); });
  }
  // A new controller does not know the view's size yet, so it gets the frame side at once.
  updateFrameSide();
  emit controllerChanged();
  update();
}

void AvatarCropView::setFrameMargin(double margin) {
  m_frameMargin = margin;
  updateFrameSide();
  emit lookChanged();
  update();
}

void AvatarCropView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) {
  QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
  updateFrameSide();
}

// A view of 400 by 600 with margin 20 gives a side of 360. A margin too large for the view gives
// 0, and paint() then draws nothing.
void AvatarCropView::updateFrameSide() {
  if (m_controller) m_controller->setFrameSide(std::max(0.0, std::min(width(), height()) - 2 * m_frameMargin));
}

void AvatarCropView::setScrimColor(const QColor& colour) {
  m_scrimColor = colour;
  emit lookChanged();
  update();
}

void AvatarCropView::setFrameColor(const QColor& colour) {
  m_frameColor = colour;
  emit lookChanged();
  update();
}

void AvatarCropView::setFrameWidth(double width) {
  m_frameWidth = width;
  emit lookChanged();
  update();
}

void AvatarCropView::paint(QPainter* painter) {
  if (!m_controller || m_controller->image().isNull()) return;
  const double side = m_controller->frameSide();
  const double scale = m_controller->viewScale();
  if (side <= 0 || scale <= 0) return;
  const QRectF frame((width() - side) / 2, (height() - side) / 2, side, side);
  const QRectF square = m_controller->cropSquare();
  const QImage& image = m_controller->image();
  // Places the image so that the crop square falls exactly on the frame: with the frame at x 20,
  // the square at x 100 and scale 0.5, the image starts at x -30.
  const QRectF target(frame.x() - square.x() * scale, frame.y() - square.y() * scale, image.width() * scale,
                      image.height() * scale);

  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->drawImage(target, image);

  // The path's default odd-even rule leaves the frame clear, as that area lies inside both
  // rectangles.
  QPainterPath outside;
  outside.addRect(boundingRect());
  outside.addRect(frame);
  painter->fillPath(outside, m_scrimColor);

  painter->setPen(QPen(m_frameColor, m_frameWidth));
  painter->setBrush(Qt::NoBrush);
  painter->drawRect(frame);
  painter->drawEllipse(frame);
}

}  // namespace diz::avatar

#include "moc_avatar_crop_view.cpp"  // NOLINT(bugprone-suspicious-include): moc output
