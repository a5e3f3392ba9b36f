/*
 * Holds the crop as a centre in image pixels and a zoom, and derives the square, the rounded
 * rectangle and the view scale from them on demand. Dragging, key steps and zooming change these
 * values within the image's bounds and announce it with cropChanged. confirm() hands the current
 * rectangle to a worker thread, and the result comes back as a signal.
 */
#include "people/avatar/avatar_crop_controller.h"

#include "backend/base/detached_task.h"
#include "people/avatar/avatar_image.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace diz::avatar {

AvatarCropController::AvatarCropController(QObject* parent) : QObject(parent), m_cropper(cropImage) {
  m_failureTimer.setSingleShot(true);
  m_failureTimer.setInterval(kFailureShownFor);
  // A single-shot timer is already inactive when it fires, so failureShown reads false by the time
  // this signal arrives.
  connect(&m_failureTimer, &QTimer::timeout, this, &AvatarCropController::failureShownChanged);
}

void AvatarCropController::setImage(QImage image) {
  m_image = std::move(image);
  m_zoom = 1.0;
  // The old centre was in the previous image's pixels and would mean nothing in the new one.
  m_centre = QPointF(m_image.width() / 2.0, m_image.height() / 2.0);
  emit imageChanged();
  emit cropChanged();
}

void AvatarCropController::setFrameSide(double side) {
  if (qFuzzyCompare(side, m_frameSide)) return;
  m_frameSide = std::max(0.0, side);
  emit frameSideChanged();
  emit cropChanged();
}

QRect AvatarCropController::cropRect() const { return cropRectangle(m_image.size(), m_centre, m_zoom); }

QRectF AvatarCropController::cropSquare() const {
  const double side = cropSide(m_image.size(), m_zoom);
  const QPointF centre = clampedCentre(m_image.size(), m_centre, side);
  return {centre.x() - side / 2, centre.y() - side / 2, side, side};
}

double AvatarCropController::viewScale() const {
  const double side = cropSide(m_image.size(), m_zoom);
  // An empty crop side gives scale 0, which dragBy() takes as a sign to do nothing.
  return side > 0 ? m_frameSide / side : 0;
}

void AvatarCropController::moveCentre(QPointF by) {
  if (m_image.isNull()) return;
  // Kept inside the image, so a drag beyond the edge does not have to be undone first.
  const QPointF centre = clampedCentre(m_image.size(), m_centre + by, cropSide(m_image.size(), m_zoom));
  if (centre == m_centre) return;
  m_centre = centre;
  emit cropChanged();
}

void AvatarCropController::dragBy(double dx, double dy) {
  const double scale = viewScale();
  if (scale <= 0) return;
  // At scale 0.5 a drag of 10 view pixels to the right moves the centre 20 image pixels to the
  // left.
  moveCentre(QPointF(-dx / scale, -dy / scale));
}

void AvatarCropController::stepFrame(int stepsRight, int stepsDown) {
  const double step = cropSide(m_image.size(), m_zoom) * kKeyStep;
  moveCentre(QPointF(stepsRight * step, stepsDown * step));
}

void AvatarCropController::zoomBy(double factor) {
  if (m_image.isNull() || factor <= 0) return;
  const double zoom = std::clamp(m_zoom * factor, kMinZoom, kMaxZoom);
  if (qFuzzyCompare(zoom, m_zoom)) return;
  m_zoom = zoom;
  // Zooming out enlarges the square, so a centre that was valid near an edge may have to move
  // inwards.
  m_centre = clampedCentre(m_image.size(), m_centre, cropSide(m_image.size(), m_zoom));
  emit cropChanged();
}

void AvatarCropController::setBusy(bool busy) {
  if (m_busy == busy) return;
  m_busy = busy;
  emit busyChanged();
}

void AvatarCropController::confirm() {
  if (m_busy) return;
  backend::startDetached(crop(m_image, cropRect()));
}

// Runs up to the await within confirm(), so busy is set before a second confirm() can get in.
// Image and rectangle are copies, which keeps the worker independent of later changes here.
QCoro::Task<void> AvatarCropController::crop(QImage image, QRect rectangle) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  setBusy(true);
  const Cropper cropper = m_cropper;
  // Named first: g++ 12 may destroy a capturing temporary inside a co_await expression twice.
  QFuture<std::optional<QByteArray>> cropping =
      QtConcurrent::run([cropper, image, rectangle] { return cropper(image, rectangle); });
  const std::optional<QByteArray> bytes = co_await cropping;
  guard.check();
  setBusy(false);
  if (!bytes) {
    m_failureTimer.start();
    emit failureShownChanged();
    co_return;
  }
  emit answered(*bytes);
}

void AvatarCropController::leave() {
  if (m_busy) return;
  emit left();
}

}  // namespace diz::avatar

#include "moc_avatar_crop_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
