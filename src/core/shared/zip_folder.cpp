/*
 * Packs a folder tree into an uncompressed zip archive that is built whole in memory before it
 * reaches the disk. zipFolder checks where the archive would lie, entriesOf reads the tree, and
 * one pass over the entries grows two buffers in step: local headers with their data, and the
 * central directory that points back at them. The directory and the end record go last.
 * zipFolderBytes takes the same path through a temporary file.
 */
#include "shared/zip_folder.h"

#include "shared/private_folder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUuid>

#include <zlib.h>

#include <limits>

namespace diz::shared {

namespace {

// Zip numbers are little-endian, so the low byte goes first: 0x0800 is written as 00 08.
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
// The year since 1980 sits from bit 9, the month from bit 5 and the day in the low five bits;
// month and day count from 1.
constexpr quint16 kDosDate = (0 << 9) | (1 << 5) | 1;
// Names in UTF-8.
constexpr quint16 kUtf8Flag = 0x0800;
// The external attributes of a folder entry: the MS-DOS folder bit.
constexpr quint32 kFolderAttributes = 0x10;

// An empty file gives an empty array, not none, so callers can tell it from one that would not
// open.
std::optional<QByteArray> readAll(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return file.readAll();
}

// Whether `path` is the folder or lies below it, both with their links resolved.
bool liesInside(const QString& path, const QString& folder) {
  const QString canonicalFolder = QFileInfo(folder).canonicalFilePath();
  // The archive itself may not exist yet: its folder decides.
  const QString canonicalParent = QFileInfo(QFileInfo(path).absolutePath()).canonicalFilePath();
  if (canonicalFolder.isEmpty() || canonicalParent.isEmpty()) return false;
  // The added "/" keeps siblings apart: for the folder /a/b, an archive in /a/b/c lies inside, one
  // in /a/bc does not.
  return canonicalParent == canonicalFolder || canonicalParent.startsWith(canonicalFolder + QLatin1Char('/'));
}

struct Entry {
  QByteArray name;
  // None for a subfolder.
  std::optional<QByteArray> bytes;
};

// Every file and subfolder below the folder that is no link, by name.
std::optional<QList<Entry>> entriesOf(const QString& folder) {
  const QDir root(folder);
  QStringList paths;
  QDirIterator walk(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
  while (walk.hasNext()) paths.append(walk.next());
  // The walk promises no order. Sorting makes it repeatable and puts a subfolder before its
  // contents.
  paths.sort();
  QList<Entry> entries;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (info.isSymLink()) continue;
    Entry entry;
    entry.name = root.relativeFilePath(path).toUtf8();
    if (info.isDir()) {
      entry.name.append('/');
    } else {
      entry.bytes = readAll(path);
      // One unreadable file gives up the whole archive, so none is ever written with a file
      // missing.
      if (!entry.bytes) return std::nullopt;
    }
    entries.append(std::move(entry));
  }
  return entries;
}

}  // namespace

bool zipFolder(const QString& folder, const QString& archivePath) {
  if (!QFileInfo(folder).isDir() || liesInside(archivePath, folder)) return false;
  const std::optional<QList<Entry>> entries = entriesOf(folder);
  // The end record counts entries in 16 bits and 0xFFFF is reserved for Zip64, so 65534 is the
  // most that fits.
  if (!entries || entries->size() >= 0xFFFF) return false;
  QByteArray archive;
  QByteArray directory;
  for (const Entry& entry : *entries) {
    const QByteArray bytes = entry.bytes.value_or(QByteArray());
    if (bytes.size() > std::numeric_limits<qint32>::max() || entry.name.size() > 0xFFFF) return false;
    const auto size = static_cast<quint32>(bytes.size());
    const auto crc = static_cast<quint32>(
        crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()), static_cast<uInt>(bytes.size())));
    // Taken before the header is appended, because the directory needs the header's start. After a
    // first entry "a.txt" of 3 bytes the next offset is 30 + 5 + 3 = 38.
    const auto offset = static_cast<quint32>(archive.size());
    const auto nameSize = static_cast<quint16>(entry.name.size());
    put32(archive, 0x04034b50);
    put16(archive, 20);
    put16(archive, kUtf8Flag);
    // Method 0 means stored, which is why the compressed and the plain size below are the same
    // number.
    put16(archive, 0);
    put16(archive, kDosTime);
    put16(archive, kDosDate);
    put32(archive, crc);
    put32(archive, size);
    put32(archive, size);
    put16(archive, nameSize);
    put16(archive, 0);
    archive.append(entry.name);
    archive.append(bytes);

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
    put16(directory, nameSize);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put16(directory, 0);
    put32(directory, entry.bytes ? 0 : kFolderAttributes);
    put32(directory, offset);
    directory.append(entry.name);
  }
  const auto count = static_cast<quint16>(entries->size());
  // Must be read before the directory is appended, while the archive's size is still the
  // directory's start.
  const auto directoryOffset = static_cast<quint32>(archive.size());
  archive.append(directory);
  put32(archive, 0x06054b50);
  put16(archive, 0);
  put16(archive, 0);
  put16(archive, count);
  put16(archive, count);
  put32(archive, static_cast<quint32>(directory.size()));
  put32(archive, directoryOffset);
  put16(archive, 0);
  QSaveFile out(archivePath);
  if (!out.open(QIODevice::WriteOnly)) return false;
  // QSaveFile remembers a failed write and then makes commit return false, leaving an existing
  // archive at the path untouched.
  out.write(archive);
  return out.commit();
}

std::optional<QByteArray> zipFolderBytes(const QString& folder) {
  const std::optional<QString> privateFolder = runFolder(QStringLiteral("zip"));
  if (!privateFolder) return std::nullopt;
  const QString archive =
      *privateFolder + QLatin1Char('/') + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".zip");
  std::optional<QByteArray> bytes;
  if (zipFolder(folder, archive)) bytes = readAll(archive);
  QFile::remove(archive);
  return bytes;
}

}  // namespace diz::shared
