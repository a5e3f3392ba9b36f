/*
 * Makes a small square JPEG from the bytes of a picture: checks its stated size, decodes it at
 * reduced scale if it is large, brings the shorter side to 112, cuts out the middle and encodes at
 * falling quality until the result is small enough. The coroutine wrapper runs the same work on a
 * Qt worker thread.
 */
#include "chat/preview/preview_thumbnail.h"

#include "chat/text/link_preview.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>

#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace diz::chat {

QByteArray encodeJpeg444(const QImage& image, int quality) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  const std::unique_ptr<void, int (*)(tjhandle)> encoder(tjInitCompress(), tjDestroy);
  if (!encoder || rgb.isNull()) return {};
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // The row length is passed along because QImage pads rows to 4 bytes: 113 pixels need 339 bytes
  // but occupy 340.
  const int failed = tjCompress2(encoder.get(), rgb.constBits(), rgb.width(), int(rgb.bytesPerLine()), rgb.height(),
                                 TJPF_RGB, &out, &size, TJSAMP_444, quality, 0);
  // Takes the buffer over before the failure test, so tjFree runs on either way out; the returned
  // array is a copy.
  const std::unique_ptr<unsigned char, void (*)(unsigned char*)> held(out, tjFree);
  if (failed != 0 || !out) return {};
  return QByteArray(reinterpret_cast<const char*>(out), qsizetype(size));
}

std::optional<QByteArray> makePreviewThumbnail(const QByteArray& bytes) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setDecideFormatFromContent(true);
  if (!reader.canRead()) return std::nullopt;
  const QSize size = reader.size();
  if (!size.isValid() || size.width() <= 0 || size.height() <= 0) return std::nullopt;
  // Judged before read() decodes the pixels, and in 64 bits: 100000 by 100000 would overflow an
  // int.
  if (qint64(size.width()) * size.height() > kPreviewThumbnailMaxPixels) return std::nullopt;
  // Decoded at the card's size: the shorter side becomes the thumbnail's, never the whole picture.
  const int shorter = std::min(size.width(), size.height());
  if (shorter > kPreviewThumbnailSide) {
    // A picture of 1600 by 900 gets the factor 112/900 and is read at 199 by 112; std::max keeps
    // rounding from ending below 112.
    const double factor = double(kPreviewThumbnailSide) / double(shorter);
    reader.setScaledSize(QSize(std::max(kPreviewThumbnailSide, int(std::lround(size.width() * factor))),
                               std::max(kPreviewThumbnailSide, int(std::lround(size.height() * factor)))));
  }
  const QImage first = reader.read();
  if (first.isNull()) return std::nullopt;
  // Smaller pictures are enlarged here: 50 by 80 becomes 112 by 179.
  const QImage scaled = first.width() <= first.height()
                            ? first.scaledToWidth(kPreviewThumbnailSide, Qt::SmoothTransformation)
                            : first.scaledToHeight(kPreviewThumbnailSide, Qt::SmoothTransformation);
  const int side = std::min({kPreviewThumbnailSide, scaled.width(), scaled.height()});
  // From 199 by 112 the square starts at x = 43, (199 - 112) / 2 rounded down, and y = 0.
  const QImage square = scaled.copy((scaled.width() - side) / 2, (scaled.height() - side) / 2, side, side);
  for (const int quality : std::array<int, 4>{78, 62, 46, 32}) {
    const QByteArray jpeg = encodeJpeg444(square, quality);
    if (!jpeg.isEmpty() && jpeg.size() <= kPreviewImageBytes) return jpeg;
  }
  return std::nullopt;
}

QCoro::Task<std::optional<QByteArray>> makePreviewThumbnailOffThread(QByteArray bytes) {
  QFuture<std::optional<QByteArray>> made = QtConcurrent::run([bytes] { return makePreviewThumbnail(bytes); });
  co_return co_await made;
}

}  // namespace diz::chat
