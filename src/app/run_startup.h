#pragma once

#include "accounts/signin/server_rules_panel_state.h"
#include "accounts/signin/username_choice_state.h"
#include "app/shell/shell_composition.h"
#include "app/start/session_controller.h"
#include "app/start/settings_at_start.h"
#include "app/start/sign_in_composition.h"
#include "app/start/sign_out_steps.h"
#include "app/start/start_steps.h"
#include "app/startup_result.h"
#include "backend/base/backend_clock.h"
#include "backend/composition/backend_slots.h"
#include "backend/storage/device_stores.h"
#include "notifications/push/background_workers.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::shared {
class HttpClient;
class ScreenProtection;
}  // namespace diz::shared

namespace diz::plugins {
class RoomStoreFamilies;
struct PluginCatalog;
}  // namespace diz::plugins

namespace diz::settings {
class ThemeStore;
}

namespace diz::app {

struct AppParts;

// What the start sequence is given: the device's stores (made once by main) and the hooks of the
// features that start inside it. An empty hook is skipped, so a step without one completes at
// once.
struct StartupOptions {
  backend::DeviceStores stores;
  // What the screens and the start share (the composition root's); required, and it outlives the
  // start's result.
  AppParts* parts = nullptr;
  // The home server the account is composed with; empty: homeServerAddress() of the preferences.
  QString homeServer;
  // Where the encrypted app files and the sticker files go; empty: the user's documents folder.
  QString documentsFolder;
  // The client the sticker packs are fetched with; empty: one over the app's shared TLS context.
  std::function<std::shared_ptr<shared::HttpClient>()> newHttpClient;
  // The root certificates (PEM) handed to the native session; empty: those the app's own TLS
  // context trusts.
  std::function<QList<QString>()> trustedRoots;
  StepTiming timing;
  // The session controller's grace timers.
  backend::Clock clock;

  // "TLS-Pinning"; empty: the app's shared TLS context.
  StepAction ensureTrustedRoots;
  // The plugin catalog and the built-in themes; once per catalog, not timed.
  std::function<void()> registerBuiltins;
  // "Benachrichtigungen" and "Kursräume" of the background steps.
  StepAction initNotifications;
  StepAction leaveOrphanedCourseRooms;
  // Loaded in "Einstellungen" after the app settings.
  StepAction loadSettingsExtras;
  // What the step "Einstellungen" read, for the account that starts first (copies share it).
  std::shared_ptr<SettingsAtStartSlot> settingsAtStart = std::make_shared<SettingsAtStartSlot>();
  // "Ausweis": awaited, then the check started without waiting.
  StepAction ensureInstallationCredential;
  StepAction checkInstallationCredential;
  // Without those two: the sign-in's installation registration does "Ausweis" (the app's
  // start); off, the step is skipped.
  bool registerInstallation = false;
  // In "Anmeldung" after the mirror wait.
  StepAction loadBadgeCache;
  SessionController::AccountStart accountStart;
  // Hears the names of the account start's steps in their order (the developer's and the tests'
  // view of it); empty: nobody.
  std::function<void(const QString& step)> accountStartRecorder;
  // The account start's first step: the check for a newer version. Empty: the start's own,
  // which asks the shell's update checker (at once, or once the shell is made) when the shell
  // hooks allow checking.
  std::function<void()> checkForUpdates;
  // The slot that opens a closed protected section during a write.
  backend::BackendSlots writeSlots;
  // What the app shell is handed once the start succeeded.
  ShellHooks shell;
  // The sign-in screens' neighbours: the recovery-code screen after an external sign-up, and
  // the space features behind the rules panel.
  accounts::UsernameChoiceScreenState::ShowRecoveryCode showRecoveryCode;
  accounts::ServerRulesPanelState::Parts spaceRules;
};

// The start: the native bridge (a failure is logged and the start goes on over the fallbacks),
// the keychain probe (a SecureStorageException fails the start as a security failure), the
// backend for the account, then the named steps, each under its foreground limit; the first
// foreground step that fails ends the start with its StartupStepError.
QCoro::Task<StartupResult> runStartupWith(StartupOptions options);
// The app's start with the shell's hooks (main hands the link channel and the update check).
QCoro::Task<StartupResult> runStartup(backend::DeviceStores stores, AppParts& parts, ShellHooks shell = {});

// The push worker and the background catch-up task over the start's stores and home server, as a
// platform with a foreground-service host and a task scheduler would start them; this desktop
// starts neither.
notifications::push::BackgroundWorkerFactory backgroundWorkers(const StartupOptions& options);
// "Benachrichtigungen" by default: the local notification service set up, its taps opening the
// chats of joined rooms through the router.
QCoro::Task<void> initLocalNotifications();
// The background steps in their order: "Benachrichtigungen", "Hintergrund-Sync",
// "Ausgangskorb", "Offene Anhänge", "Kursräume".
QList<StartStep> backgroundStartupSteps(const StartupOptions& options);

// "Anmeldung" at launch: the stored device session read, the session controller's start and
// the wait for the mirror, then the badge cache.
QCoro::Task<void> signInAtLaunch(std::shared_ptr<SessionController> session, StepAction loadBadgeCache,
                                 backend::Clock clock);
// What the session controller starts the account with: the options' slots, the others the
// app's (the composition's device record and session check, the presence after the first sync,
// startAccountServices with the options' parts).
SessionController::AccountStart composeAccountStart(const StartupOptions& options,
                                                    const SignInComposition& composition);
// The signed-in account's services, started without waiting in the nineteen steps of
// AccountServiceStart (kept by the account's graph): the expired mutes, the own screenshot block,
// the session migration's check with its native mirror and the preview cache, the space
// services, the contact code, the calls, the stickers, the theme, the invitations, the unread
// counters and the reminders; its chat list, notification services, space rail and plugins are
// made before the steps.
struct AccountServiceParts {
  std::shared_ptr<backend::PreferencesStore> preferences;
  QPointer<shared::ScreenProtection> protection;
  QPointer<diz::settings::ThemeStore> themes;
  // The families' makers of their per-room stores (AppParts::families); none: no such store.
  std::shared_ptr<const plugins::RoomStoreFamilies> roomStores;
  // The app's catalog and screen table (AppParts::catalog); none: the account sees an empty one.
  std::shared_ptr<const plugins::PluginCatalog> catalog;
  // Hears each step's name in the order of the steps; empty: nobody.
  std::function<void(const QString& step)> recorder;
  // The check for a newer version; empty: none.
  std::function<void()> checkForUpdates;
  // What the step "Einstellungen" read (StartupOptions::settingsAtStart); none: nothing.
  std::shared_ptr<SettingsAtStartSlot> settingsAtStart;
};
void startAccountServices(const AccountServiceParts& parts);
// What a sign-out resets of those services, looked up on the account installed then, and the
// own screenshot block of the app's screen protection switched off.
AccountServiceResets accountServiceResets(shared::ScreenProtection* protection);
// The shell's calls over the account's call manager (the overlay and the call screen follow it)
// and the ringing registration's renewal on return to the app, unless the hooks bring their own.
void fillCallHooks(ShellHooks& hooks, backend::AccountGraph& graph);

// The device's files, once the keychain answered: the encrypted file store and the sticker
// packs in the documents folder, and the preferences of the AI bridge and the in-app keyboard.
void installFileStores(const StartupOptions& options);

// VYNORA_HOMESERVER, else the preference "diz_homeserver", else the built-in default.
QString homeServerAddress(const backend::PreferencesStore* preferences);
inline const QString kDefaultHomeServer = QStringLiteral("https://matrix.vynora.app");

// Waits for the mirror's opening (at most 5 s) and then for its first room list (5 s more); a
// wait that runs out is logged and the start goes on. Nobody signed in: nothing opens, so
// nothing to wait for.
QCoro::Task<void> waitForMirror(backend::Clock clock);

}  // namespace diz::app
