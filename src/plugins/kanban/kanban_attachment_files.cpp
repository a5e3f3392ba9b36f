/*
 * Turns a picked path into bytes, a name and a type ready to send. A folder is packed first of
 * all, a picture goes through scaledJpeg, and other files keep their bytes. A step that yields
 * nothing ends the whole preparation with no result.
 */
#include "plugins/kanban/kanban_attachment_files.h"

#include "shared/zip_folder.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>

namespace diz::kanban {

namespace {

constexpr int kLargestSide = 1600;
constexpr int kJpegQuality = 85;

// None means the file could not be opened; an empty file gives an empty array, so the caller tests
// for both.
std::optional<QByteArray> readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

}  // namespace

std::optional<QByteArray> scaledJpeg(const QByteArray& bytes) {
  QBuffer source;
  source.setData(bytes);
  QImageReader reader(&source);
  // Must be set before read(): it turns the pixels as the picture's orientation entry says, which
  // the newly written JPEG would otherwise lose.
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  // Only shrinks: 4000 × 3000 becomes 1600 × 1200, while 1000 × 800 keeps its size and is still
  // encoded again.
  if (image.width() > kLargestSide || image.height() > kLargestSide) {
    image = image.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QByteArray out;
  QBuffer target(&out);
  if (!target.open(QIODevice::WriteOnly) || !image.save(&target, "JPEG", kJpegQuality)) return std::nullopt;
  return out;
}

std::optional<PreparedAttachment> prepareAttachment(const QString& path, bool asImage) {
  const QFileInfo info(path);
  PreparedAttachment prepared;
  // Tested before asImage, so a folder is zipped even when a picture was asked for.
  if (info.isDir()) {
    const QString name = QDir(path).dirName();
    // Packed in this run's private folder, the archive removed again.
    const std::optional<QByteArray> bytes = shared::zipFolderBytes(path);
    if (!bytes || bytes->isEmpty()) return std::nullopt;
    prepared.file.bytes = *bytes;
    prepared.file.fileName = name + QStringLiteral(".zip");
    prepared.file.mimeType = QStringLiteral("application/zip");
    return prepared;
  }
  const std::optional<QByteArray> bytes = readAll(path);
  if (!bytes || bytes->isEmpty()) return std::nullopt;
  prepared.file.fileName = info.fileName();
  if (asImage) {
    const std::optional<QByteArray> jpeg = scaledJpeg(*bytes);
    if (!jpeg) return std::nullopt;
    prepared.file.bytes = *jpeg;
    prepared.file.mimeType = QStringLiteral("image/jpeg");
    prepared.image = true;
    return prepared;
  }
  prepared.file.bytes = *bytes;
  // Judged by name and content together; when only Qt's generic default type is found, mimeType
  // keeps its initial value.
  const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(info.fileName(), *bytes);
  if (type.isValid() && !type.isDefault()) prepared.file.mimeType = type.name();
  return prepared;
}

}  // namespace diz::kanban
