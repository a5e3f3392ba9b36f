#pragma once

#include <memory>

namespace diz::app {

class AppSettingsController;

// Hands the chat page the app settings it follows ("chatBackgroundUrl", "sendOnEnter") and
// their changes; nothing of the settings once they are gone.
void installChatScreenSettings(const std::shared_ptr<AppSettingsController>& settings);

}  // namespace diz::app
