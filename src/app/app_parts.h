#pragma once

#include "accounts/signin/sign_in_screens.h"
#include "app/shell/password_prompt.h"
#include "app/start/app_lifecycle.h"
#include "chats/home/home_tab_request.h"
#include "settings/theme/theme_store.h"
#include "shared/screen_guard.h"
#include "shared/screen_protection.h"
#include "shared/secure_copy.h"
#include "shared/theme.h"
#include "shared/theme_image_cache.h"

#include <functional>
#include <memory>

class QGuiApplication;

namespace diz::accounts {
class PasskeyService;
}

namespace diz::shared {
class ClientProof;
}

namespace diz::plugins {
class FamilyRegistry;
struct PluginCatalog;
}  // namespace diz::plugins

namespace diz::app {

// What the screens and the start share, made once by the composition root before any engine and
// any start (main; a test that drives the app's composition makes its own): the look, the app's
// lifecycle, the password prompt, the screen guard with the screenshot block and the secret copy
// over its channel, the main screen's tab request, the sign-in screens, the theme store, the
// plugin catalog with its screen table and the plugin families' registry. prepareEngine hands
// the QML singletons among them to each engine, StartupOptions hands them to the start; engines
// and starts end before it. Nothing here belongs to an account: the installation's proof and
// this desktop's passkeys are used before anyone signs in and live as long as the app.
struct AppParts {
  // `application`: what the screen guard follows (none: it stays as told).
  explicit AppParts(QGuiApplication* application = nullptr);
  ~AppParts();
  AppParts(const AppParts&) = delete;
  AppParts& operator=(const AppParts&) = delete;

  shared::Theme theme;
  // The themes and the user's theme choice; the start registers the built-in ones, the
  // settings load sets the choice, each sign-in starts its sync.
  settings::ThemeStore themeStore;
  AppLifecycle lifecycle;
  PasswordPrompt passwordPrompt;
  shared::ScreenGuard screenGuard;
  shared::ScreenProtection screenProtection;
  shared::SecureCopy secureCopy;
  home::HomeTabRequest homeTab;
  accounts::SignInScreens signInScreens;
  std::shared_ptr<shared::ClientProof> clientProof;
  std::shared_ptr<accounts::PasskeyService> passkeys;
  // The catalog of room plugins, core tools and personal tools and the table of the families'
  // screens, filled at start (registerAppPlugins) and handed to each account's start.
  std::shared_ptr<plugins::PluginCatalog> catalog;
  // What the plugin families registered at start (registerAppPlugins) into the catalog: their
  // screens, the makers of their per-room stores, which each account's start takes, and their
  // translations.
  std::shared_ptr<plugins::FamilyRegistry> families;
  // The pictures of the themes' chat backgrounds, in the signed-in account's folder.
  std::shared_ptr<shared::ThemeImageCache> themeImages;
};

// The app's cache of theme pictures: in the signed-in account's folder under the app's data
// folder, fetched through `client` (empty: the app's own over its shared roots).
std::shared_ptr<shared::ThemeImageCache> makeThemeImageCache(
    std::function<std::shared_ptr<shared::HttpClient>()> client = {});

}  // namespace diz::app
