#pragma once

#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace diz::shared {

// What the platform says when asked to open a file with its default app.
enum class OpenOutcome { Opened, NothingOpened };

// Asks the platform to open a file URL; throws when the request itself fails.
using FileOpener = std::function<OpenOutcome(const QUrl&)>;

// The desktop's own (through openFileExternally), which only tells whether something opened the file.
OpenOutcome openWithDesktop(const QUrl& file);

// Opens the file at `path` with the platform's default app. None when it opened, otherwise the
// text to show: "Die Datei ist nicht mehr da.", "Für diese Datei ist keine App eingerichtet." or
// "Die Datei liess sich nicht öffnen.". Never throws.
std::optional<QString> openLocalFile(const QString& path, const FileOpener& opener = openWithDesktop);

}  // namespace diz::shared
