#include "plugins/notes/screens/picked_attachment.h"

#include "chat/composer/chat_sending.h"
#include "shared/zip_folder.h"
#include "ui/i18n.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace diz::notes {

namespace {

PickedAttachment unreadable() { return {std::nullopt, false}; }

PickedAttachment tooLarge() { return {std::nullopt, true}; }

// Whether the folder holds any entry, and the sum of its files' sizes (links left out, as the
// packer leaves them out); the count stops once the sum passes the limit.
struct FolderSize {
  bool empty = true;
  qint64 bytes = 0;
};

FolderSize sizeOf(const QString& folder, qint64 limitBytes) {
  FolderSize size;
  QDirIterator walk(folder, QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                    QDirIterator::Subdirectories);
  while (walk.hasNext()) {
    const QFileInfo info(walk.next());
    if (info.isSymLink()) continue;
    size.empty = false;
    if (info.isFile()) size.bytes += info.size();
    if (size.bytes > limitBytes) break;
  }
  return size;
}

PickedAttachment packedFolder(const QString& folder, qint64 limitBytes) {
  const FolderSize size = sizeOf(folder, limitBytes);
  if (size.bytes > limitBytes) return tooLarge();
  if (size.empty) return unreadable();
  // Packed under a random name in this run's private folder and removed again.
  const std::optional<QByteArray> bytes = shared::zipFolderBytes(folder);
  if (!bytes || bytes->isEmpty()) return unreadable();
  if (bytes->size() > limitBytes) return tooLarge();
  backend::OutgoingAttachment file;
  file.bytes = *bytes;
  file.fileName = QDir(folder).dirName() + QStringLiteral(".zip");
  file.mimeType = QStringLiteral("application/zip");
  return {std::move(file), false};
}

}  // namespace

PickedAttachment readPickedAttachment(const QUrl& picked, qint64 limitBytes) {
  if (!picked.isLocalFile()) return unreadable();
  const QFileInfo info(picked.toLocalFile());
  if (info.isDir()) return packedFolder(info.absoluteFilePath(), limitBytes);
  QFile source(info.filePath());
  if (!info.isFile() || !source.open(QIODevice::ReadOnly)) return unreadable();
  backend::OutgoingAttachment file;
  file.bytes = source.readAll();
  if (file.bytes.isEmpty()) return unreadable();
  // Only the file's own name goes out, never the folders of its path.
  file.fileName = info.fileName();
  return {std::move(file), false};
}

QString pickedTooLargeText() { return chat::labelFileTooLarge(chat::kUploadLimitMegabytes, &ui::I18n::pickLocalized); }

}  // namespace diz::notes
