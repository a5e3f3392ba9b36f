#pragma once

// A folder packed into one zip archive: one entry for every file and one for every subfolder
// below it, each named by its path relative to the folder with "/" between the parts (a
// subfolder's name ends in "/"), stored without compression. Links, to files or folders, are
// left out and never followed, so nothing outside the folder ends up in the archive.

#include <QByteArray>
#include <QString>

#include <optional>

namespace diz::shared {

// Writes the archive of `folder` to `archivePath`; false when the folder is missing, the archive
// would lie inside the folder, a file could not be read or the archive not written.
bool zipFolder(const QString& folder, const QString& archivePath);

// The archive's bytes: written under a random name into this run's private folder, read back and
// removed again whether reading worked or not; none when packing or reading failed.
std::optional<QByteArray> zipFolderBytes(const QString& folder);

}  // namespace diz::shared
