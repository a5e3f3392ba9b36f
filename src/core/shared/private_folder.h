#pragma once

#include <QString>

#include <optional>

namespace diz::shared {

// A folder only this user can enter. A missing one is made with mode 0700; an existing one is
// taken only when it is a real folder (not a link) of this user that no one else may enter,
// so a folder another user made first under the same name is refused. None when refused or
// when it could not be made.
std::optional<QString> ensurePrivateFolder(const QString& path);

// This run's own folder for `purpose` under the temporary folder: made fresh at first use under
// a random name ("<purpose>-<random>", mode 0700) and removed with everything in it when the
// process ends. None when no such folder could be made.
std::optional<QString> runFolder(const QString& purpose);

// Removes the folder at `path` with its contents, only when it is a real folder of this user.
void removeOwnFolder(const QString& path);

}  // namespace diz::shared
