/*
 * Turns the URI list of a drag into local file paths and handles them one after another. enter()
 * judges the text alone, while drop() also looks at the disk and starts handleDrop(), which passes
 * each file to the m_onFile callback or, without one, emits fileDropped.
 */
#include "elements/file_drop_handler.h"

#include "backend/base/detached_task.h"

#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace diz::elements {

namespace {

const QString kUriListFormat = QStringLiteral("text/uri-list");

}  // namespace

QStringList fileUrisOf(const QString& uriList) {
  QStringList uris;
  const QStringList lines = uriList.split(QLatin1Char('\n'));
  for (const QString& raw : lines) {
    // Lines of a URI list end in CR LF; trimming removes the CR left by the split. Lines starting
    // with "#" are comments in that format.
    const QString line = raw.trimmed();
    if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
    const QUrl url(line);
    if (url.isValid() && url.isLocalFile()) uris << line;
  }
  return uris;
}

QStringList droppedFiles(const QString& uriList) {
  QStringList files;
  const QStringList uris = fileUrisOf(uriList);
  for (const QString& uri : uris) {
    const QString path = QUrl(uri).toLocalFile();
    // Leaves out folders and missing files, so a drag that enter() accepted can still yield no
    // files.
    if (QFileInfo(path).isFile()) files << path;
  }
  return files;
}

QStringList droppedFiles(const QMimeData& data) { return droppedFiles(QString::fromUtf8(data.data(kUriListFormat))); }

FileDropHandler::FileDropHandler(QObject* parent) : QObject(parent) {}

bool FileDropHandler::enter(const QString& uriList) {
  const bool carriesFiles = !fileUrisOf(uriList).isEmpty();
  setDragging(carriesFiles);
  return carriesFiles;
}

void FileDropHandler::leave() { setDragging(false); }

void FileDropHandler::drop(const QString& uriList) { backend::startDetached(handleDrop(uriList)); }

// The list is taken by value, so the coroutine keeps its own copy across its waits.
QCoro::Task<void> FileDropHandler::handleDrop(QString uriList) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  setDragging(false);
  // A copy, so that one drop uses the same callback for all its files even if m_onFile is replaced
  // during a wait.
  const OnFile onFile = m_onFile;
  const QStringList files = droppedFiles(uriList);
  for (const QString& path : files) {
    // A file may have gone while the one before was handled.
    if (!QFileInfo(path).isFile()) continue;
    if (!onFile) {
      emit fileDropped(path);
      continue;
    }
    co_await onFile(path);
    // Checked after each wait, before the loop goes on to use this object again.
    guard.check();
  }
}

void FileDropHandler::setDragging(bool dragging) {
  if (dragging == m_dragging) return;
  m_dragging = dragging;
  emit draggingChanged();
}

}  // namespace diz::elements

#include "moc_file_drop_handler.cpp"  // NOLINT(bugprone-suspicious-include): moc output
