/*
 * Checks the stored avatar path against the disk on each call, so the read itself drops a stale
 * entry.
 */
#include "plugins/framework/saved_state/saved_screen_state.h"

#include "backend/storage/preferences_store.h"

#include <QFileInfo>

namespace diz::plugins {

std::optional<QString> loadLocalAvatar(backend::PreferencesStore& preferences) {
  std::optional<QString> path = preferences.getString(kLocalAvatarPathKey);
  if (!path) return std::nullopt;
  // An empty path or a directory counts as gone too.
  if (!path->isEmpty() && QFileInfo(*path).isFile()) return path;
  preferences.remove(kLocalAvatarPathKey);
  return std::nullopt;
}

}  // namespace diz::plugins
