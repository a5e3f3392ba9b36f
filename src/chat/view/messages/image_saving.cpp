/*
 * Finds out a picture's type and stores its bytes in a folder under a name not yet taken there.
 */
#include "chat/view/messages/image_saving.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QMimeType>

namespace diz::chatview {

namespace {

constexpr int kMaxNameTries = 1000;

bool isImageType(const QString& type) { return type.startsWith(QStringLiteral("image/")); }

// Puts the number before the whole suffix: "photo.tar.gz" with n = 2 has the suffix "tar.gz", so
// the stem is the first 12 - 6 - 1 = 5 characters and the result "photo (2).tar.gz". n = 1 keeps
// the name.
QString numberedName(const QString& name, int n) {
  if (n == 1) return name;
  const QFileInfo info(name);
  const QString suffix = info.completeSuffix();
  const QString stem = suffix.isEmpty() ? name : name.left(name.size() - suffix.size() - 1);
  const QString numbered = stem + QStringLiteral(" (%1)").arg(n);
  return suffix.isEmpty() ? numbered : numbered + QLatin1Char('.') + suffix;
}

}  // namespace

QString imageMimeType(const backend::DizMessage& message, const QByteArray& bytes) {
  const QMimeType sniffed = QMimeDatabase().mimeTypeForData(bytes);
  if (sniffed.isValid() && isImageType(sniffed.name())) return sniffed.name();
  if (message.media && message.media->mimeType && isImageType(*message.media->mimeType)) {
    return *message.media->mimeType;
  }
  return QStringLiteral("application/octet-stream");
}

std::optional<QString> saveImageInto(const QString& folder, const QString& name, const QByteArray& bytes) {
  if (folder.isEmpty() || !QDir().mkpath(folder)) return std::nullopt;
  const QDir dir(folder);
  for (int n = 1; n <= kMaxNameTries; ++n) {
    const QString path = dir.filePath(numberedName(name, n));
    QFile file(path);
    // NewOnly refuses a file that is there, also one made between the check and the write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
      // A taken name moves on to the next number; any other failure would repeat for each name, so
      // it ends the search.
      if (QFileInfo::exists(path)) continue;
      return std::nullopt;
    }
    if (file.write(bytes) != bytes.size()) {
      file.close();
      // A partly written file would otherwise stay behind and occupy the name.
      file.remove();
      return std::nullopt;
    }
    return path;
  }
  return std::nullopt;
}

}  // namespace diz::chatview
