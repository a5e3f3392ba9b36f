#pragma once

#include <memory>

namespace diz::app {

class AppSettingsController;
class SessionController;

// What a successful start hands to the app root: the settings and session controllers it made.
struct StartupResult {
  std::shared_ptr<AppSettingsController> settings;
  std::shared_ptr<SessionController> session;
};

}  // namespace diz::app
