/*
 * Holds one file request and acts on it: share() stores it and shows the sheet, then the user
 * saves a copy, opens the file or dismisses the sheet. Those three actions do nothing unless the
 * sheet is shown. Saving and opening both end in finish(), which closes the sheet on success and
 * leaves it up on failure, so the user can try again with the same request.
 */
#include "plugins/framework/share/file_share_sheet.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace diz::plugins {

FileShareSheet::FileShareSheet(QObject* parent) : QObject(parent) {}

void FileShareSheet::share(FileShareRequest request) {
  m_request = std::move(request);
  m_message.clear();
  m_shown = true;
  emit changed();
}

QString FileShareSheet::fileName() const { return QFileInfo(m_request.path).fileName(); }

QUrl FileShareSheet::proposedFolder() const {
  QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (folder.isEmpty()) folder = QDir::homePath();
  return QUrl::fromLocalFile(folder);
}

QUrl FileShareSheet::proposedUrl() const {
  return QUrl::fromLocalFile(QDir(proposedFolder().toLocalFile()).filePath(fileName()));
}

bool FileShareSheet::saveTo(const QUrl& target) {
  if (!m_shown) return false;
  const QString destination = target.isLocalFile() ? target.toLocalFile() : QString();
  QFile source(m_request.path);
  // An address that is not local leaves the destination empty and fails just like a source that
  // cannot be read.
  if (destination.isEmpty() || !source.open(QIODevice::ReadOnly)) {
    finish(false, QStringLiteral("Die Datei liess sich nicht speichern."));
    return false;
  }
  const QByteArray bytes = source.readAll();
  QSaveFile copy(destination);
  // QSaveFile puts the target in place in commit(), so a short write leaves a file already there
  // as it was.
  if (!copy.open(QIODevice::WriteOnly) || copy.write(bytes) != bytes.size() || !copy.commit()) {
    finish(false, QStringLiteral("Die Datei liess sich nicht speichern."));
    return false;
  }
  finish(true, {});
  return true;
}

bool FileShareSheet::open() {
  if (!m_shown) return false;
  const std::optional<QString> failure = shared::openLocalFile(m_request.path, m_opener);
  finish(!failure, failure.value_or(QString()));
  return !failure;
}

void FileShareSheet::dismiss() {
  if (!m_shown) return;
  m_shown = false;
  m_message.clear();
  emit changed();
}

void FileShareSheet::finish(bool done, const QString& message) {
  m_message = message;
  if (done) m_shown = false;
  emit changed();
}

}  // namespace diz::plugins
