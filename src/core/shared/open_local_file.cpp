/*
 * Checks that a local file exists, passes its URL to an exchangeable opener and turns the outcome,
 * exceptions included, into a message or none.
 */
#include "shared/open_local_file.h"

#include "shared/external_opener.h"

#include <QFileInfo>

namespace diz::shared {

OpenOutcome openWithDesktop(const QUrl& file) {
  return openFileExternally(file) ? OpenOutcome::Opened : OpenOutcome::NothingOpened;
}

std::optional<QString> openLocalFile(const QString& path, const FileOpener& opener) {
  const QFileInfo file(path);
  // A directory or a link to a missing target also ends here.
  if (!file.isFile()) return QString::fromUtf8("Die Datei ist nicht mehr da.");
  try {
    // Calling an empty std::function would throw, so it is answered directly.
    if (!opener) return QString::fromUtf8("Die Datei liess sich nicht öffnen.");
    switch (opener(QUrl::fromLocalFile(file.absoluteFilePath()))) {
      case OpenOutcome::Opened: return std::nullopt;
      case OpenOutcome::NothingOpened: return QString::fromUtf8("Für diese Datei ist keine App eingerichtet.");
    }
  } catch (...) {
    // Every failure of the request is the same text to the user.
  }
  return QString::fromUtf8("Die Datei liess sich nicht öffnen.");
}

}  // namespace diz::shared
