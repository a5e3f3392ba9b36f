#pragma once

#include <memory>

namespace diz::app {

class AppSettingsController;

// Hands the privacy screen its parts: the settings record's switches and their setters, the
// own presence of the installed account, the sender's link previews and the in-app keyboard's
// learned words; nothing of the settings once they are gone.
void installPrivacyScreen(const std::shared_ptr<AppSettingsController>& settings);

}  // namespace diz::app
