#pragma once

// The state screens keep only on this device, in the preferences store: the avatar picture
// picked on this device. The readers of the games' and solo tools' saved state come with those
// tools' families.

#include <QString>

#include <optional>

namespace diz::backend {
class PreferencesStore;
}  // namespace diz::backend

namespace diz::plugins {

inline const QString kLocalAvatarPathKey = QStringLiteral("localAvatarPath");

// The avatar picture picked on this device, while its file exists; a path whose file is gone is
// removed from the preferences.
std::optional<QString> loadLocalAvatar(backend::PreferencesStore& preferences);

}  // namespace diz::plugins
