#pragma once

#include "app/shell/app_link_source.h"
#include "app/shell/call_source.h"
#include "app/shell/deep_link_handler.h"

#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>

namespace diz::backend {
class PreferencesStore;
}

namespace diz::accounts {
class DeviceAuth;
}

namespace diz::app {

class AppLifecycle;
class AppLinkSource;
class AppSettingsController;
class AppShell;
class CallSource;
class PasswordPrompt;
class SessionController;

// What other features hand the shell; an empty slot does nothing.
struct ShellHooks {
  // The platform's app links (this desktop: the local link channel that main opens).
  QPointer<AppLinkSource> linkSource;
  // The account's current call, from the calls feature.
  QPointer<CallSource> callSource;
  // Navigation by path: go replaces the stack, push puts the screen on top (the router's).
  std::function<void(const QString& path)> navigate;
  std::function<void(const QString& path)> push;
  // Resume steps of other features, in the shell's order.
  std::function<QCoro::Task<void>()> pushResume;
  std::function<QCoro::Task<void>()> replanReminders;
  std::function<QCoro::Task<void>()> reRegisterCallPush;
  std::function<QCoro::Task<void>()> refreshStickers;
  // What a link opens (the chat list's part); joining asks the shell's question first.
  DeepLinkParts links;
  // The update banner's check, once the shell is up (the app does, tests need not).
  bool checkForUpdates = false;
  // The space rail's set of spaces unlocked by the device check, emptied when the app lock
  // engages again.
  std::function<void()> forgetConfirmedSpaces;
  // The device owner's check the app lock asks (the sign-in composition's), held weakly; none:
  // the lock never opens.
  std::weak_ptr<accounts::DeviceAuth> ownerCheck;
  // The app's password prompt, dismissed when the lock engages again.
  QPointer<PasswordPrompt> passwordPrompt;
};

struct ShellContext {
  std::shared_ptr<SessionController> session;
  std::shared_ptr<AppSettingsController> settings;
  std::shared_ptr<backend::PreferencesStore> preferences;
};

// The shell over the installed account: the resume steps (the call overlay, push, the own
// presence, reminders, the call push registration, the sync loop's wake, stickers, the room
// backfill, the presence indicators), the presence on leaving, the deep links with their queue
// handed on when the session notifies, the call overlay and provider, the update banner.
std::unique_ptr<AppShell> makeAppShell(AppLifecycle& lifecycle, const ShellHooks& hooks, const ShellContext& context);

}  // namespace diz::app
