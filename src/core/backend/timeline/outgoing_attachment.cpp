/*
 * Settles how an attachment is described and previewed when sent. The mime type comes from the
 * attachment itself or its file name, and the message type follows from that; the preview is
 * decoded, shrunk, flattened onto white and encoded as JPEG in memory.
 */
#include "backend/timeline/outgoing_attachment.h"

#include <QBuffer>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>

namespace diz::backend {

QString attachmentMimeType(const OutgoingAttachment& attachment) {
  if (attachment.mimeType && !attachment.mimeType->isEmpty()) return *attachment.mimeType;
  // MatchExtension looks at the name alone, so the attachment's bytes play no part.
  const QMimeType byName = QMimeDatabase().mimeTypeForFile(attachment.fileName, QMimeDatabase::MatchExtension);
  if (byName.isValid() && !byName.isDefault()) return byName.name();
  return QStringLiteral("application/octet-stream");
}

QString messageTypeForAttachment(const OutgoingAttachment& attachment) {
  const QString mime = attachmentMimeType(attachment);
  if (mime.startsWith(QStringLiteral("image/"))) return QStringLiteral("m.image");
  if (mime.startsWith(QStringLiteral("video/"))) return QStringLiteral("m.video");
  if (mime.startsWith(QStringLiteral("audio/"))) return QStringLiteral("m.audio");
  return QStringLiteral("m.file");
}

std::optional<ImagePreview> makeImagePreview(const QByteArray& imageBytes, int maxSide) {
  QImage image = QImage::fromData(imageBytes);
  if (image.isNull()) return std::nullopt;
  if (image.width() > maxSide || image.height() > maxSide) {
    // With maxSide 320, a 4000 x 3000 image becomes 320 x 240.
    image = image.scaled(maxSide, maxSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  // JPEG has no transparency: transparent parts show white, not black.
  if (image.hasAlphaChannel()) {
    QImage flat(image.size(), QImage::Format_RGB32);
    flat.fill(Qt::white);
    QPainter painter(&flat);
    painter.drawImage(0, 0, image);
    painter.end();
    image = flat;
  }
  ImagePreview preview;
  QBuffer buffer(&preview.bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "JPEG", 80)) return std::nullopt;
  // Taken after scaling, so the size describes the preview and not the source image.
  preview.width = image.width();
  preview.height = image.height();
  return preview;
}

}  // namespace diz::backend
