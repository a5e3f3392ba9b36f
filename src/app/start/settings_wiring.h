#pragma once

#include <QPointer>

#include <memory>

namespace diz::accounts {
class DeviceAuth;
}
namespace diz::settings {
class ThemeStore;
}
namespace diz::shared {
class UpdateChecker;
}

namespace diz::app {

class AppSettingsController;
class SessionController;

// The settings screens over the app's settings controller, the session's key-backup flags, the
// theme store, the device owner's check and the shell's update check.
void installSettingsScreens(const std::shared_ptr<AppSettingsController>& settings,
                            const std::shared_ptr<SessionController>& session, settings::ThemeStore* themes,
                            const std::weak_ptr<accounts::DeviceAuth>& owner,
                            const QPointer<shared::UpdateChecker>& updates);

}  // namespace diz::app
