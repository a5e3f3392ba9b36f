/*
 * Turns a picked image file or a camera still into a JPEG attachment. Files go through the address
 * overload of prepare(), which decodes them and passes the image to the other overload for scaling
 * and encoding; a still can go to that one directly. systemCamera() bundles two functions that
 * look up the device anew at each call, and a capture waits in a local event loop until a still,
 * an error or the timeout arrives.
 */
#include "plugins/framework/share/receipt_photo_source.h"

#include "base/diz_error.h"

#include <QBuffer>
#include <QCamera>
#include <QCameraDevice>
#include <QEventLoop>
#include <QFileInfo>
#include <QImageCapture>
#include <QImageReader>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QTimer>

namespace diz::plugins {

namespace {

// One limit for starting the camera, becoming ready and delivering the still together.
constexpr int kCameraWaitMs = 15000;

// Takes the first back-facing camera in the list, else the first of all; none when the list is
// empty.
std::optional<QCameraDevice> preferredCamera() {
  const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
  if (cameras.isEmpty()) return std::nullopt;
  for (const QCameraDevice& device : cameras) {
    if (device.position() == QCameraDevice::BackFace) return device;
  }
  return cameras.first();
}

// Starts the camera, waits until it can take a still and takes one; a failure, or no still
// within the wait, throws with the camera's own text.
QImage takeStill(const QCameraDevice& device) {
  QCamera camera(device);
  QImageCapture capture;
  QMediaCaptureSession session;
  session.setCamera(&camera);
  session.setImageCapture(&capture);
  QEventLoop loop;
  QImage still;
  QString failure;
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
    failure = QStringLiteral("Die Kamera hat kein Bild geliefert.");
    loop.quit();
  });
  QObject::connect(&camera, &QCamera::errorOccurred, &loop, [&](QCamera::Error, const QString& text) {
    failure = text;
    loop.quit();
  });
  QObject::connect(&capture, &QImageCapture::errorOccurred, &loop, [&](int, QImageCapture::Error, const QString& text) {
    failure = text;
    loop.quit();
  });
  QObject::connect(&capture, &QImageCapture::imageCaptured, &loop, [&](int, const QImage& image) {
    still = image;
    loop.quit();
  });
  // Readiness can come back after the shot, so a still already taken stops another capture.
  QObject::connect(&capture, &QImageCapture::readyForCaptureChanged, &loop, [&](bool ready) {
    if (ready && still.isNull()) capture.capture();
  });
  camera.start();
  // A camera that is ready at once need not signal a change, so the state is asked here as well.
  if (capture.isReadyForCapture()) capture.capture();
  timeout.start(kCameraWaitMs);
  // A result that came during start() has called quit() on a loop not yet running, which has no
  // effect; entering the loop then would wait for the timeout.
  if (failure.isEmpty() && still.isNull()) loop.exec();
  camera.stop();
  // A still that arrived counts even when a failure was noted too.
  if (still.isNull())
    throw DizError(failure.isEmpty() ? QStringLiteral("Die Kamera hat kein Bild geliefert.") : failure);
  return still;
}

}  // namespace

std::optional<PickedPhoto> ReceiptPhotoSource::prepare(const QUrl& file, Bounds bounds) {
  if (!file.isLocalFile()) return std::nullopt;
  const QString path = file.toLocalFile();
  QImageReader reader(path);
  // Applies the orientation stored in the file to the pixels, because the image is encoded anew
  // from pixels alone.
  reader.setAutoTransform(true);
  // An unreadable file gives a null image, which the other overload answers with none. The base
  // name loses its last suffix only: "a.b.png" becomes "a.b" and then "a.b.jpg".
  std::optional<PickedPhoto> picked = prepare(reader.read(), QFileInfo(path).completeBaseName(), bounds);
  if (picked) picked->path = path;
  return picked;
}

std::optional<PickedPhoto> ReceiptPhotoSource::prepare(QImage image, const QString& baseName, Bounds bounds) {
  if (image.isNull()) return std::nullopt;
  // Smaller images are not enlarged. With bounds of 2200 by 2200, 4400 by 3300 becomes 2200 by
  // 1650.
  if (image.width() > bounds.maxWidth || image.height() > bounds.maxHeight) {
    image = image.scaled(bounds.maxWidth, bounds.maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // JPEG has no alpha channel, so the image goes to a format without one first.
  if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", bounds.quality)) return std::nullopt;
  PickedPhoto picked;
  picked.file.bytes = std::move(bytes);
  picked.file.fileName = baseName + QStringLiteral(".jpg");
  picked.file.mimeType = QStringLiteral("image/jpeg");
  picked.file.width = image.width();
  picked.file.height = image.height();
  return picked;
}

ReceiptPhotoSource::Camera ReceiptPhotoSource::systemCamera() {
  Camera camera;
  camera.available = [] { return preferredCamera().has_value(); };
  camera.capture = []() -> QCoro::Task<QImage> {
    const std::optional<QCameraDevice> device = preferredCamera();
    // The camera can be unplugged between available() and this call.
    if (!device) throw DizError(kNoCameraText);
    co_return takeStill(*device);
  };
  return camera;
}

}  // namespace diz::plugins
