#pragma once

// The picture of a link card: the page's image cut to a centred 112 pixel square and encoded as a
// baseline JPEG with 4:4:4 chroma, at the first of four falling qualities that fits 12,288 bytes.

#include <QByteArray>
#include <QCoroTask>
#include <QImage>

#include <optional>

namespace diz::chat {

inline constexpr int kPreviewThumbnailSide = 112;
inline constexpr qint64 kPreviewThumbnailMaxPixels = 24000000;

// A baseline JPEG of the pixels with 4:4:4 chroma; empty when encoding failed.
QByteArray encodeJpeg444(const QImage& image, int quality);

// None for bytes no decoder knows, sizes that are missing or above 24 million pixels, or a
// picture that fits at no quality. Runs where it is called.
std::optional<QByteArray> makePreviewThumbnail(const QByteArray& bytes);

// The same on a worker thread.
QCoro::Task<std::optional<QByteArray>> makePreviewThumbnailOffThread(QByteArray bytes);

}  // namespace diz::chat
