/*
 * Loads picked pictures into memory at a bounded size, places the crop square over them and
 * encodes what it covers. Control runs from readPickedImage to cropRectangle, whose pixels
 * cropImage turns into bytes for writeTemporaryCopy. The functions share no state, so
 * readPickedImage can run on a worker thread.
 */
#include "people/avatar/avatar_image.h"

#include <QBuffer>
#include <QImageReader>
#include <QSaveFile>

#include <algorithm>
#include <cmath>

namespace diz::avatar {

namespace {

constexpr int kJpegQuality = 90;

}  // namespace

QImage scaledForPicking(const QImage& image) {
  if (image.width() <= kPickedImageSide && image.height() <= kPickedImageSide) return image;
  return image.scaled(kPickedImageSide, kPickedImageSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

QImage readPickedImage(const QString& path) {
  QImageReader reader(path);
  reader.setAutoTransform(true);
  const QImage image = reader.read();
  if (image.isNull()) return {};
  return scaledForPicking(image);
}

QString imageMimeType(const QByteArray& bytes) {
  static const QByteArray signature("\x89PNG", 4);
  return bytes.startsWith(signature) ? kPngType : kJpegType;
}

QString temporaryCopyPath(const QString& folder, qint64 epochMs, const QString& mimeType) {
  const QString extension = mimeType == kPngType ? QStringLiteral("png") : QStringLiteral("jpg");
  return folder + QStringLiteral("/avatar_crop_") + QString::number(epochMs) + QLatin1Char('.') + extension;
}

QString writeTemporaryCopy(const QString& folder, qint64 epochMs, const QByteArray& bytes, const QString& mimeType) {
  QString path = temporaryCopyPath(folder, epochMs, mimeType);
  // QSaveFile writes beside the target and renames on commit, so a failed write leaves no half
  // file under this path.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return {};
  if (file.write(bytes) != bytes.size() || !file.commit()) return {};
  return path;
}

// An image of 1024 × 768 at zoom 2 gives 768 / 2 = 384; zoom 20 counts as 8 and gives 96.
double cropSide(QSize image, double zoom) {
  const double shorter = std::min(image.width(), image.height());
  return shorter / std::clamp(zoom, kMinZoom, kMaxZoom);
}

QPointF clampedCentre(QSize image, QPointF centre, double side) {
  // An axis no longer than the square has just its middle to offer. With side 768 on 1024 × 768, x
  // may run from 384 to 640 while y is fixed at 384.
  const double half = side / 2;
  const auto clampAxis = [half](double value, int length) {
    return length <= 2 * half ? length / 2.0 : std::clamp(value, half, length - half);
  };
  return {clampAxis(centre.x(), image.width()), clampAxis(centre.y(), image.height())};
}

QRect cropRectangle(QSize image, QPointF centre, double zoom) {
  if (image.isEmpty()) return {};
  const double side = cropSide(image, zoom);
  // The side is rounded once and used for both directions, so the result stays square. On 1023 ×
  // 767 at zoom 2 the side 383.5 becomes 384; the start is then clamped again, because rounding
  // may push it past an edge.
  const int pixels = std::clamp(static_cast<int>(std::lround(side)), 1, std::min(image.width(), image.height()));
  const QPointF middle = clampedCentre(image, centre, side);
  const auto start = [pixels](double centreValue, int length) {
    return std::clamp(static_cast<int>(std::lround(centreValue - pixels / 2.0)), 0, length - pixels);
  };
  return {start(middle.x(), image.width()), start(middle.y(), image.height()), pixels, pixels};
}

std::optional<QByteArray> cropImage(const QImage& image, QRect rectangle) {
  const QRect inside = rectangle.intersected(image.rect());
  if (image.isNull() || inside.isEmpty()) return std::nullopt;
  const QImage cropped =
      image.copy(inside).scaled(kCroppedSide, kCroppedSide, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The source image decides the format. PNG passes -1, Qt's default, since the quality constant
  // is meant for JPEG.
  const bool png = image.hasAlphaChannel();
  if (!cropped.save(&buffer, png ? "PNG" : "JPEG", png ? -1 : kJpegQuality)) return std::nullopt;
  return bytes;
}

}  // namespace diz::avatar
