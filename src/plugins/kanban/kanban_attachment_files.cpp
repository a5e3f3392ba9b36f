#include "plugins/kanban/kanban_attachment_files.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QSaveFile>

#include <zlib.h>

#include <limits>

namespace diz::kanban {

namespace {

constexpr int kLargestSide = 1600;
constexpr int kJpegQuality = 85;

void put16(QByteArray& out, quint16 value) {
  out.append(static_cast<char>(value & 0xFF));
  out.append(static_cast<char>((value >> 8) & 0xFF));
}

void put32(QByteArray& out, quint32 value) {
  put16(out, static_cast<quint16>(value & 0xFFFF));
  put16(out, static_cast<quint16>(value >> 16));
}

// The entries' fixed time: 1 January 1980, 00:00, the earliest a zip archive can name.
constexpr quint16 kDosTime = 0;
constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1;
// Names in UTF-8.
constexpr quint16 kUtf8Flag = 0x0800;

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
  reader.setAutoTransform(true);
  QImage image = reader.read();
  if (image.isNull()) return std::nullopt;
  if (image.width() > kLargestSide || image.height() > kLargestSide) {
    image = image.scaled(kLargestSide, kLargestSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
  }
  QByteArray out;
  QBuffer target(&out);
  if (!target.open(QIODevice::WriteOnly) || !image.save(&target, "JPEG", kJpegQuality)) return std::nullopt;
  return out;
}

bool zipFolder(const QString& folder, const QString& archivePath) {
  const QDir root(folder);
  if (!root.exists()) return false;
  QStringList paths;
  QDirIterator walk(folder, QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories | QDirIterator::FollowSymlinks);
  while (walk.hasNext()) paths.append(walk.next());
  paths.sort();
  QByteArray archive;
  QByteArray directory;
  quint16 entries = 0;
  for (const QString& path : paths) {
    const std::optional<QByteArray> bytes = readAll(path);
    if (!bytes) return false;
    const QByteArray name = root.relativeFilePath(path).toUtf8();
    if (bytes->size() > std::numeric_limits<qint32>::max() || name.size() > 0xFFFF || entries == 0xFFFF) return false;
    const auto size = static_cast<quint32>(bytes->size());
    const auto crc = static_cast<quint32>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes->constData()), static_cast<uInt>(bytes->size())));
    const auto offset = static_cast<quint32>(archive.size());
    put32(archive, 0x04034b50);
    put16(archive, 20);
    put16(archive, kUtf8Flag);
    put16(archive, 0);
    put16(archive, kDosTime);
    put16(archive, kDosDate);
    put32(archive, crc);
    put32(archive, size);
    put32(archive, size);
    put16(archive, static_cast<quint16>(name.size()));
    put16(archive, 0);
    archive.append(name);
    archive.append(*bytes);

    put32(directory, 0x02014b50);
    put16(directory, 20);
    put16(directory, 20);
    put16(directory, kUtf8Flag);
    put16(directory, 0);
    put16(directory, kDosTime);
    put16(directory, kDosDate);
    put32(directory, crc);
    put32(directory, size);
    put32(directory, size);
    put16(directory, static_cast<quint16>(name.size()));
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, 0);
    put32(directory, offset);
    directory.append(name);
    ++entries;
  }
  const auto directoryOffset = static_cast<quint32>(archive.size());
  archive.append(directory);
  put32(archive, 0x06054b50);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, entries);
  put16(archive, entries);
  put32(archive, static_cast<quint32>(directory.size()));
  put32(archive, directoryOffset);
  put16(archive, 0);
  QSaveFile out(archivePath);
  if (!out.open(QIODevice::WriteOnly)) return false;
  out.write(archive);
  return out.commit();
}

std::optional<PreparedAttachment> prepareAttachment(const QString& path, bool asImage) {
  const QFileInfo info(path);
  PreparedAttachment prepared;
  if (info.isDir()) {
    const QString name = QDir(path).dirName();
    const QString archive = QDir::tempPath() + QStringLiteral("/") +
                            QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral("_") + name +
                            QStringLiteral(".zip");
    std::optional<QByteArray> bytes;
    if (zipFolder(path, archive)) bytes = readAll(archive);
    // Gone again, whether packing or reading worked or not.
    QFile::remove(archive);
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
  const QMimeType type = QMimeDatabase().mimeTypeForFileNameAndData(info.fileName(), *bytes);
  if (type.isValid() && !type.isDefault()) prepared.file.mimeType = type.name();
  return prepared;
}

}  // namespace diz::kanban
