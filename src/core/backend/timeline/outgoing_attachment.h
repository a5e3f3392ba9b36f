#pragma once

#include <QByteArray>
#include <QString>

#include <chrono>
#include <optional>

namespace diz::backend {

// A file as the composer hands it over for sending.
struct OutgoingAttachment {
  QByteArray bytes;
  QString fileName;
  std::optional<QString> mimeType{};
  // Images and videos.
  std::optional<int> width{};
  std::optional<int> height{};
  // Audio and video.
  std::optional<std::chrono::milliseconds> duration{};
};

// The given mime type, else the one the file name's extension suggests, else
// "application/octet-stream".
QString attachmentMimeType(const OutgoingAttachment& attachment);
// "m.image", "m.video" or "m.audio" by the mime type's top level, else "m.file".
QString messageTypeForAttachment(const OutgoingAttachment& attachment);

// The small JPEG sent beside an image.
struct ImagePreview {
  QByteArray bytes;
  int width = 0;
  int height = 0;
};

// A JPEG whose longer side is at most `maxSide` pixels (smaller images keep their size); none
// when the bytes are no image Qt can read.
std::optional<ImagePreview> makeImagePreview(const QByteArray& imageBytes, int maxSide = 320);

}  // namespace diz::backend
