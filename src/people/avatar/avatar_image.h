#pragma once

// The image rules of picking and cropping a picture: the size a picked image is scaled to, the
// crop square over it, the cropped picture's encoding, its type and its temporary copy.

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace diz::avatar {

// A picked image is scaled down to fit this square; smaller ones stay as they are.
inline constexpr int kPickedImageSide = 1024;
// The side of every cropped picture.
inline constexpr int kCroppedSide = 512;
// The crop square's side is the image's shorter side divided by the zoom, which stays in here.
inline constexpr double kMinZoom = 1.0;
inline constexpr double kMaxZoom = 8.0;

inline const QString kPngType = QStringLiteral("image/png");
inline const QString kJpegType = QStringLiteral("image/jpeg");

// At most kPickedImageSide in both directions, the aspect ratio kept, scaled smoothly.
QImage scaledForPicking(const QImage& image);
// The file's image, turned as its EXIF orientation says and scaled for picking; a null image
// when the file cannot be read as one.
QImage readPickedImage(const QString& path);

// "image/png" when the bytes begin with the PNG signature (0x89 "PNG"), "image/jpeg" otherwise.
QString imageMimeType(const QByteArray& bytes);
// folder + "/avatar_crop_" + milliseconds + ".png" or ".jpg".
QString temporaryCopyPath(const QString& folder, qint64 epochMs, const QString& mimeType);
// The bytes written to temporaryCopyPath; an empty path when writing failed.
QString writeTemporaryCopy(const QString& folder, qint64 epochMs, const QByteArray& bytes, const QString& mimeType);

// The side of the crop square at this zoom (clamped to kMinZoom..kMaxZoom).
double cropSide(QSize image, double zoom);
// The centre moved as little as needed for a square of this side to lie inside the image.
QPointF clampedCentre(QSize image, QPointF centre, double side);
// The pixels of the image the crop square covers: centred on `centre` (source pixels) as far as
// the image allows, never outside it. Empty for an empty image.
QRect cropRectangle(QSize image, QPointF centre, double zoom);

// That rectangle of the image at kCroppedSide × kCroppedSide, as PNG when the image has an alpha
// channel (a transparent background stays transparent), else as JPEG; none when the rectangle
// holds nothing of the image or encoding fails.
std::optional<QByteArray> cropImage(const QImage& image, QRect rectangle);

}  // namespace diz::avatar
