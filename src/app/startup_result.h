#pragma once

#include <memory>

namespace diz::app {

class AppSettingsController;
class AppShell;
class SessionController;
class SignInComposition;

// What a successful start hands to the app root: the settings and session controllers it made,
// the shell that lives as long as the routed app, and the sign-in.
struct StartupResult {
  std::shared_ptr<AppSettingsController> settings;
  std::shared_ptr<SessionController> session;
  std::shared_ptr<AppShell> shell;
  // The sign-in and sign-out of the account.
  std::shared_ptr<SignInComposition> signIn;
};

}  // namespace diz::app
