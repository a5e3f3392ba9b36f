#include "plugins/framework/share/receipt_photo_source.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>

namespace diz::plugins {

std::optional<PickedPhoto> ReceiptPhotoSource::prepare(const QUrl& file, Bounds bounds) {
  if (!file.isLocalFile()) return std::nullopt;
  const QString path = file.toLocalFile();
  QImageReader reader(path);
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  if (image.width() > bounds.maxWidth || image.height() > bounds.maxHeight) {
    image = image.scaled(bounds.maxWidth, bounds.maxHeight, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", bounds.quality)) return std::nullopt;
  PickedPhoto picked;
  picked.path = path;
  picked.file.bytes = std::move(bytes);
  picked.file.fileName = QFileInfo(path).completeBaseName() + QStringLiteral(".jpg");
  picked.file.mimeType = QStringLiteral("image/jpeg");
  picked.file.width = image.width();
  picked.file.height = image.height();
  return picked;
}

}  // namespace diz::plugins
