#pragma once

#include <memory>

namespace diz::app {

class AppSettingsController;
class AppShell;
class SessionController;

// What a successful start hands to the app root: the settings and session controllers it made,
// and the shell that lives as long as the routed app.
struct StartupResult {
  std::shared_ptr<AppSettingsController> settings;
  std::shared_ptr<SessionController> session;
  std::shared_ptr<AppShell> shell;
};

}  // namespace diz::app
