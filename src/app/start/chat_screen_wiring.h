#pragma once

#include <memory>

namespace diz::app {

class AppLifecycle;
class AppSettingsController;

// Hands the chat page the app settings it follows ("chatBackgroundUrl", "sendOnEnter") and
// their changes; nothing of the settings once they are gone.
void installChatScreenSettings(const std::shared_ptr<AppSettingsController>& settings);
// Hands the open chat the app's lifecycle: it marks messages read only while the app is resumed;
// once the lifecycle is gone, as before its first report.
void installChatScreenLifecycle(AppLifecycle& lifecycle);

}  // namespace diz::app
