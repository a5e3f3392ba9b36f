#include "app/run_startup.h"

#include "accounts/devices/device_auth.h"
#include "accounts/signup/recovery_code_screen_controller.h"
#include "accounts/signup/sign_up_services.h"
#include "app/app_parts.h"
#include "app/router/router.h"
#include "app/shell/account_call_source.h"
#include "app/shell/app_link.h"
#include "app/shell/app_shell.h"
#include "app/shell/join_prompt.h"
#include "app/shell/password_prompt.h"
#include "app/start/account_service_start.h"
#include "app/start/account_tools_source.h"
#include "app/start/app_lifecycle.h"
#include "app/start/app_settings_controller.h"
#include "app/start/chat_screen_wiring.h"
#include "app/start/home_wiring.h"
#include "app/start/notification_screen_wiring.h"
#include "app/start/picker_wiring.h"
#include "app/start/plugin_wiring.h"
#include "app/start/presence_parts.h"
#include "app/start/privacy_screen_wiring.h"
#include "app/start/profile_wiring.h"
#include "app/start/security_wiring.h"
#include "app/start/settings_at_start.h"
#include "app/start/settings_wiring.h"
#include "app/start/sign_in_composition.h"
#include "app/start/sign_up_wiring.h"
#include "app/start/space_rules_wiring.h"
#include "assistant/ai_bridge_controller.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/compose_backend.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/first_sync_wait.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/mirror/umzug_service.h"
#include "backend/outbox/state_outbox.h"
#include "backend/presence/presence_lifecycle.h"
#include "backend/services/media_service.h"
#include "backend/services/people_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/preferences_store.h"
#include "backend/storage/secure_store.h"
#include "backend/vault/vault_exchange_service.h"
#include "backend/vault/vault_key_ring.h"
#include "backend/vault/vault_ring_id.h"
#include "backend/vault/vault_ring_locator.h"
#include "backend/vault/vault_ring_store.h"
#include "base/diz_error.h"
#include "bridge/native_lib.h"
#include "calls/account_calls.h"
#include "chat/account_chat_services.h"
#include "chat/dm_encryption_retrofit.h"
#include "chat/preview/link_preview_fetcher.h"
#include "chat/room_round_check.h"
#include "chat/stickers/sticker_service.h"
#include "chat/storage/encrypted_file_store.h"
#include "chat/storage/keyboard_dictionary.h"
#include "chat/support/support_service.h"
#include "chat/view/composer/in_app_keyboard_controller.h"
#include "chat/view/composer/support_command.h"
#include "chats/account_chat_list.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "notifications/account_notifications.h"
#include "notifications/local/push_service.h"
#include "notifications/push/background_workers.h"
#include "notifications/push_receiver_check.h"
#include "people/contact_code_service.h"
#include "people/invites/account_invites.h"
#include "people/invites/kicked_room_cleaner.h"
#include "people/member_contact_rule.h"
#include "people/rooms/bot_accounts.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/family_registry.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/theme_store.h"
#include "settings/theme/visual_theme.h"
#include "shared/client_proof.h"
#include "shared/group_call_provider.h"
#include "shared/private_folder.h"
#include "shared/screen_protection.h"
#include "shared/theme.h"
#include "shared/trusted_roots.h"
#include "shared/update_checker.h"
#include "shared/user_prefs.h"
#include "spaces/account_space_services.h"
#include "spaces/protected_key_check.h"
#include "spaces/space_creation.h"
#include "spaces/tab/service_channels.h"
#include "spaces/tab/space_rail_state.h"
#include "ui/app_language.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "umzug/account_umzug.h"
#include "umzug/screen/umzug_screen_controller.h"

#include <QDir>
#include <QLocale>
#include <QStandardPaths>

#include <array>
#include <utility>

namespace diz::app {

namespace {

using namespace std::chrono_literals;

// Written and removed again at start, only to reach the keychain.
const QString kKeychainProbeKey = QStringLiteral("diz_schluesselbund_probe");
constexpr std::chrono::milliseconds kMirrorWait = 5s;
constexpr std::chrono::milliseconds kSignInLimit = 30s;

void logNativeUnavailable(const QString& reason) {
  log::devLog(QStringLiteral("Startup"),
              QStringLiteral("Native Bibliothek nicht ladbar — weiter über den Ersatzweg: ") + reason);
}

QCoro::Task<void> startNativeLibrary() {
  try {
    // A retry after a successful start keeps the bridge it has: it cannot start twice.
    if (!bridge::NativeLib::instance().isStarted()) co_await bridge::initNativeLibrary();
  } catch (const DizError& e) {
    logNativeUnavailable(e.message());
  } catch (const std::exception& e) {
    logNativeUnavailable(QString::fromUtf8(e.what()));
  }
}

QCoro::Task<void> ensureSharedRoots() {
  shared::ensureTrustedRoots();
  co_return;
}

// A write into a closed protected section asks to open its ring; a room or space ring is never
// asked for here.
QCoro::Task<bool> unlockProtectedSection(const QString& roomId, const std::optional<QString>& givenRing) {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  const std::optional<QString> ring =
      givenRing ? givenRing : backend::VaultRingLocator(graph.roomStateAccess(), graph.roomMirror()).findRing(roomId);
  if (!ring || !backend::isSectionRing(*ring)) co_return false;
  const auto opened = co_await graph.vaultRingStore().openProtectedRing(
      *ring, ui::I18n::translate(QStringLiteral("Geschützter Bereich")));
  co_return opened.has_value();
}

QCoro::Task<bool> confirmDeviceOwner(std::weak_ptr<accounts::DeviceAuth> check, QString reason) {
  const std::shared_ptr<accounts::DeviceAuth> held = check.lock();
  if (!held) co_return false;
  co_return co_await held->authenticate(std::move(reason));
}

// What the account's services ask of the app: the user's switches and whether the app is in
// front. A graph outlives no start, so the lifecycle listener only holds it weakly.
void connectAccountToApp(backend::AccountGraph& graph, const std::shared_ptr<backend::PreferencesStore>& preferences,
                         AppLifecycle& lifecycle) {
  const std::weak_ptr<backend::AccountGraph> weak = graph.shared_from_this();
  graph.roomsFacade().setReadReceiptsPreference([weak, preferences] {
    const std::shared_ptr<backend::AccountGraph> account = weak.lock();
    if (!account || !preferences) return true;
    return shared::readUserPref(*preferences, QStringLiteral("sendReadReceipts"), account->mirrorService().userId(),
                                true);
  });
  // Minimised or hidden counts as the background; a window that only lost the focus does not.
  QObject::connect(&lifecycle, &AppLifecycle::stateChanged, [weak](LifecycleState state) {
    if (const std::shared_ptr<backend::AccountGraph> account = weak.lock()) {
      account->vaultRingStore().setForeground(state == LifecycleState::resumed || state == LifecycleState::inactive);
    }
  });
}

backend::BackendSlots startSlots(const StartupOptions& options) {
  backend::BackendSlots table = options.writeSlots;
  table.refusedWriteReport = pluginWriteFailureHook;
  if (!table.writeUnlockPrompt) table.writeUnlockPrompt = unlockProtectedSection;
  if (!table.accountPasswordPrompt) {
    table.accountPasswordPrompt = [prompt =
                                       QPointer<PasswordPrompt>(&options.parts->passwordPrompt)](const QString& title) {
      return askWhileAlive(prompt, ui::I18n::translate(title));
    };
  }
  if (!table.installationProofHeaders)
    table.installationProofHeaders = shared::proofHeadersOf(options.parts->clientProof);
  return table;
}

QCoro::Task<void> runHook(StepAction hook) {
  if (hook) co_await hook();
}

QCoro::Task<void> loadDateFormats() {
  for (const char* code : {"de", "en", "nl", "fr", "es", "it", "pt"}) {
    const QLocale locale(QString::fromLatin1(code));
    // Reading the names and patterns loads the locale's data once.
    static_cast<void>(locale.monthName(1));
    static_cast<void>(locale.dateFormat(QLocale::LongFormat));
    co_await yieldOnce();
  }
}

QCoro::Task<void> reloadOutbox() {
  if (!backend::DizBackend::isInstalled()) co_return;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  // Without an open store there is nothing to read; the opening reloads it.
  if (!graph.mirrorService().handle()) co_return;
  co_await graph.outbox().reload();
}

QCoro::Task<void> clearOpenAttachments() {
  // The shared folder of earlier versions, when it is this user's; each run now has its own.
  shared::removeOwnFolder(QDir::temp().filePath(QStringLiteral("offene_anhaenge")));
  co_return;
}

QCoro::Task<void> readDeviceSession() {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::optional<QString> stored = co_await graph.secureStore().read(backend::MirrorService::kDeviceSessionKey);
  bool active = stored.has_value() && !stored->isEmpty();
  // The earlier version's login waits to be moved: the account starts, and its migration signs
  // a new native device in with it.
  if (!active) {
    const std::shared_ptr<backend::SecureStore> secure(std::shared_ptr<void>(), &graph.secureStore());
    active = co_await umzug::hasEarlierLogin(secure, umzug::legacyReaderSettings());
  }
  graph.mirrorService().setNativeSessionActive(active);
}

// At launch the store is still opening (the keychain answers late): the session and its user
// id are only known once the opening ended, whatever it ended with.
QCoro::Task<void> sessionKnown(backend::MirrorService& mirror) {
  if (!mirror.isReady()) co_await mirror.ready();
}

// The own presence once the first sync is done, as the app's lifecycle and the user's switch
// have it.
QCoro::Task<void> publishPresenceAfterSync(std::shared_ptr<backend::PreferencesStore> preferences,
                                           QPointer<AppLifecycle> lifecycle) {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  backend::MirrorService& mirror = graph.mirrorService();
  co_await sessionKnown(mirror);
  co_await backend::awaitFirstSync(
      graph.roomMirror(), [&mirror] { return mirror.handle().has_value(); }, graph.clock());
  // Unknown, as before the first report, when the lifecycle went meanwhile.
  const bool inForeground = !lifecycle || lifecycle->inForeground();
  co_await backend::updatePresenceForLifecycle(presenceLifecycleParts(graph, preferences), inForeground);
}

// The update check the account start asked for, run on the shell's checker once there is one.
struct PendingUpdateCheck {
  QPointer<shared::UpdateChecker> checker;
  bool wanted = false;
  void run() {
    if (checker) {
      checker->startCheck(false);
    } else {
      wanted = true;
    }
  }
  void attach(shared::UpdateChecker* made) {
    checker = made;
    if (checker && wanted) {
      wanted = false;
      checker->startCheck(false);
    }
  }
};

// The requests channel that a space's support desk names; such channels always notify.
std::optional<QString> requestsChannelOfSpace(const QString& spaceId) {
  chat::SupportService* support = chatview::supportServiceOfAccount();
  return support ? support->requestsChannelOf(spaceId) : std::nullopt;
}

// The own user's stored screenshot block, once the session names the user.
QCoro::Task<void> applyOwnScreenProtection(std::shared_ptr<backend::PreferencesStore> preferences,
                                           QPointer<shared::ScreenProtection> protection) {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  co_await sessionKnown(graph.mirrorService());
  if (protection) co_await shared::applyStoredScreenProtection(std::move(preferences), *protection);
}

// The app's bots are full user ids: VYNORA_BOT_ACCOUNTS (comma-separated) when set, else the
// bot local parts on the signed-in account's own server, so a bot name on another server is a
// user like any other.
void configureBotAccounts(const std::optional<QString>& ownUserId) {
  std::optional<QStringList> setting;
  const QStringList configured =
      qEnvironmentVariable("VYNORA_BOT_ACCOUNTS").split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (!configured.isEmpty()) {
    QStringList trimmed;
    for (const QString& id : configured) trimmed << id.trimmed();
    setting = trimmed;
  }
  const QString own = ownUserId.value_or(QString());
  const qsizetype colon = own.indexOf(QLatin1Char(':'));
  const QString serverName = colon < 0 ? QString() : own.mid(colon + 1);
  rooms::BotAccounts::configure(rooms::BotAccounts::resolve(setting, serverName));
  // The space bot new spaces invite: the configured bot whose local part is "space-bot".
  QString spaceBot;
  for (const QString& id : rooms::BotAccounts::configured()) {
    if (id.startsWith(QStringLiteral("@space-bot:"))) spaceBot = id;
  }
  rooms::setSpaceBotUserId(spaceBot);
}

QCoro::Task<bool> deviceOwnerCheckable(std::weak_ptr<accounts::DeviceAuth> check) {
  const std::shared_ptr<accounts::DeviceAuth> held = check.lock();
  if (!held) co_return false;
  co_return co_await held->canAuthenticate();
}

// Every screen's look follows the settings, now and on each change: the text scale, and once the
// settings are loaded the visual theme built from accent, the theme in effect, background and
// dark flag; a change after the first blends over the theme's change time.
void installVisualTheme(const std::shared_ptr<AppSettingsController>& settings, shared::Theme& theme,
                        diz::settings::ThemeStore& themes) {
  const auto apply = [&theme, &themes, weak = std::weak_ptr<AppSettingsController>(settings),
                      first = std::make_shared<bool>(true)] {
    const std::shared_ptr<AppSettingsController> held = weak.lock();
    if (!held) return;
    theme.setTextScale(held->settings().fontScale);
    if (!held->isLoaded()) return;
    const UserSettings& chosen = held->settings();
    const diz::settings::AppTheme* inEffect =
        diz::settings::themeInEffect(themes, chosen.activeThemeId, chosen.isDarkMode,
                                     diz::settings::customColoursInUse(chosen.accentColor, chosen.useCustomBackground));
    diz::settings::VisualThemeInput input;
    input.accent = chosen.accentColor;
    input.theme = inEffect;
    input.background = chosen.useCustomBackground ? chosen.backgroundColor : std::nullopt;
    input.dark = inEffect ? inEffect->isDark : chosen.isDarkMode;
    input.bubbleRadius = held->bubbleRadius();
    theme.setValues(diz::settings::buildThemeData(input), !*first);
    *first = false;
  };
  apply();
  QObject::connect(settings.get(), &AppSettingsController::changed, &theme, apply);
  // A theme of the server's list, chosen before this start, draws the app once its manifest is in.
  QObject::connect(&themes, &diz::settings::ThemeStore::themesChanged, &theme, apply);
}

// The theme choice follows the account that signed in: its manifest and its account data.
void startThemeSync(const QPointer<diz::settings::ThemeStore>& themes) {
  if (themes) backend::startDetached(themes->start());
}

// After every sign-in and session restore, once the session names the user: the per-account
// privacy switches read again for that account.
QCoro::Task<void> reloadSwitchesWhenKnown(std::weak_ptr<AppSettingsController> settings) {
  {
    backend::AccountGraph& graph = backend::DizBackend::instance().graph();
    const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
    co_await sessionKnown(graph.mirrorService());
  }
  if (const std::shared_ptr<AppSettingsController> held = settings.lock()) co_await held->reloadPrivacySwitches();
}

// The return to the app: the installed account's ringing registration renews itself.
QCoro::Task<void> reRegisterCallPush() {
  if (!backend::DizBackend::isInstalled()) co_return;
  co_await calls::reRegisterVoipOnResume(backend::DizBackend::instance().graph());
}

// An external sign-up ends on the same recovery-code screen as the registration, with the same
// completion.
QObject* externalSignUpRecoveryScreen(const accounts::SocialSignUpResult& result, QObject* parent) {
  return new signup::RecoveryCodeScreenController(result.recoveryCode, result.jwt, result.userName,
                                                  result.serverRecoveryCode,
                                                  signup::SignUpServices::current().completion, parent);
}

// Runs a step on the installed account's graph, held for the step's length; nothing without one.
QCoro::Task<void> onInstalledAccount(std::function<QCoro::Task<void>(backend::AccountGraph&)> step) {
  if (!backend::DizBackend::isInstalled()) co_return;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  co_await step(graph);
}

// The session controller's notification work: the push receiver's check once the mirror is
// ready and the first sync done, and the steps after the first sync: the levels reconciled with
// the rules, the expired mutes lifted, the room rules repaired, the quiet space level started.
void fillNotificationStart(SessionController::AccountStart& start) {
  if (!start.checkPushReceiver) {
    start.checkPushReceiver = []() -> QCoro::Task<void> {
      if (!backend::DizBackend::isInstalled()) co_return;
      backend::AccountGraph& graph = backend::DizBackend::instance().graph();
      const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
      backend::MirrorService* mirror = &graph.mirrorService();
      notifications::PushReceiverParts parts;
      parts.waitMirrorReady = [mirror, anchor]() -> QCoro::Task<void> {
        while (!mirror->isReady()) {
          const bool ready = co_await mirror->waitReady(kMirrorWait);
          if (ready) break;
        }
      };
      parts.waitFirstSync = [&graph, mirror, anchor]() -> QCoro::Task<void> {
        // Named first: g++ 12 may destroy a std::function temporary inside a co_await twice.
        const std::function<bool()> hasHandle = [mirror] { return mirror->handle().has_value(); };
        co_await backend::awaitFirstSync(graph.roomMirror(), hasHandle, graph.clock());
      };
      parts.hasSession = [mirror] { return mirror->nativeSessionActive(); };
      parts.accessToken = [mirror] { return mirror->accessToken(); };
      parts.userId = [mirror] { return mirror->userId(); };
      parts.pushInitialized = notifications::pushServiceInitialized;
      parts.registerBackgroundSync = notifications::push::BackgroundSyncService::registerTask;
      co_await notifications::checkPushReceiver(std::move(parts), log::DebugLog::instance());
    };
  }
  if (!start.reconcileNotificationLevels) {
    start.reconcileNotificationLevels = [] {
      return onInstalledAccount([](backend::AccountGraph& graph) -> QCoro::Task<void> {
        if (notifications::NotificationSettingsService* settings = notifications::notificationSettingsOf(graph)) {
          co_await settings->reconcile();
        }
      });
    };
  }
  if (!start.checkExpiredMutes) {
    start.checkExpiredMutes = [] {
      return onInstalledAccount([](backend::AccountGraph& graph) -> QCoro::Task<void> {
        if (notifications::MuteService* mutes = notifications::muteServiceOf(graph))
          co_await mutes->checkExpiredMutes();
      });
    };
  }
  if (!start.repairRoomPushRules) {
    start.repairRoomPushRules = [] {
      return onInstalledAccount([](backend::AccountGraph& graph) -> QCoro::Task<void> {
        co_await graph.pushRuleService().repairRoomPushRules();
      });
    };
  }
  if (!start.startSpaceStille) {
    start.startSpaceStille = [] {
      if (!backend::DizBackend::isInstalled()) return;
      if (notifications::SpaceStille* stille = notifications::spaceStilleOf(backend::DizBackend::instance().graph())) {
        stille->start();
      }
    };
  }
}

}  // namespace

QCoro::Task<void> signInAtLaunch(std::shared_ptr<SessionController> session, StepAction loadBadgeCache,
                                 backend::Clock clock) {
  co_await readDeviceSession();
  co_await session->startAtLaunch();
  co_await waitForMirror(clock);
  co_await runHook(std::move(loadBadgeCache));
}

SessionController::AccountStart composeAccountStart(const StartupOptions& options,
                                                    const SignInComposition& composition) {
  SessionController::AccountStart start = options.accountStart;
  SessionController::AccountStart composed;
  composition.fillAccountStart(composed);
  if (!start.registerDevice) start.registerDevice = composed.registerDevice;
  if (!start.dropRejectedSession) start.dropRejectedSession = composed.dropRejectedSession;
  if (!start.checkKeyBackup) start.checkKeyBackup = composed.checkKeyBackup;
  const QPointer<AppLifecycle> lifecycle = options.parts ? &options.parts->lifecycle : nullptr;
  const QPointer<shared::ScreenProtection> protection = options.parts ? &options.parts->screenProtection : nullptr;
  if (backend::DizBackend::isInstalled()) {
    installSyncPresenceChoice(backend::DizBackend::instance().graph(), options.stores.preferences,
                              [lifecycle] { return !lifecycle || lifecycle->inForeground(); });
  }
  if (!start.startAfterSyncWork) {
    start.startAfterSyncWork = [preferences = options.stores.preferences, lifecycle] {
      backend::startDetached(publishPresenceAfterSync(preferences, lifecycle));
    };
  }
  if (!start.startAccountServices) {
    AccountServiceParts services;
    services.preferences = options.stores.preferences;
    services.protection = protection;
    services.themes = options.parts ? &options.parts->themeStore : nullptr;
    if (options.parts && options.parts->families) services.roomStores = options.parts->families->roomStores();
    if (options.parts) services.catalog = options.parts->catalog;
    services.recorder = options.accountStartRecorder;
    services.checkForUpdates = options.checkForUpdates;
    services.settingsAtStart = options.settingsAtStart;
    start.startAccountServices = [services] { startAccountServices(services); };
  }
  fillNotificationStart(start);
  // The key reset of the account's signing identity, by this desktop's passkeys or a provider's
  // re-confirmation.
  start.startAccountServices = [services = start.startAccountServices,
                                passkeys = options.parts ? options.parts->passkeys : nullptr,
                                http = composition.accountServer().http, social = composition.social()] {
    if (services) services();
    installKeyResetWays(backend::DizBackend::instance().graph(), passkeys, http, social);
  };
  return start;
}

AccountServiceStart& accountServiceStartOf(backend::AccountGraph& graph) {
  if (AccountServiceStart* made = graph.kept<AccountServiceStart>()) return *made;
  return graph.keep(std::make_shared<AccountServiceStart>(graph.clock()));
}

void startAccountServices(const AccountServiceParts& parts) {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::PreferencesStore>& preferences = parts.preferences;
  configureBotAccounts(graph.mirrorService().userId());
  // What "Einstellungen" read for the account of this launch; none for a later one.
  const std::optional<SettingsAtStart> atStart =
      parts.settingsAtStart ? std::exchange(*parts.settingsAtStart, std::nullopt) : std::nullopt;
  // What the steps start is made first: the account's chat list, its notification services, its
  // space rail and its plugins.
  chatlist::AccountChatList::Options chatList;
  chatList.preferences = preferences;
  chatList.languageCode = [] { return ui::languageCode(ui::currentLanguage()); };
  chatlist::startAccountChatList(graph, chatList);
  notifications::AccountNotifications::Options notifying;
  notifying.preferences = preferences;
  notifying.requestsChannelOf = requestsChannelOfSpace;
  notifications::AccountNotifications& notices = notifications::AccountNotifications::of(graph, notifying);
  spacenav::SpaceRailState::Options rail;
  rail.communitySpaceId = people::communitySpaceId();
  rail.preferences = preferences;
  rail.requestsChannelOf = requestsChannelOfSpace;
  rail.requireScreenProtection = [protection = QPointer<shared::ScreenProtection>(parts.protection)](bool on) {
    if (protection) protection->setRequired(on);
  };
  spacenav::startAccountSpaceRail(graph, std::move(rail));
  if (spacenav::SpaceRailState* made = spacenav::spaceRailStateOf(graph); made && atStart)
    handSettingsAtStart(*atStart, &made->collapsedSections(), nullptr);
  plugins::AccountPlugins::Options pluginOptions;
  pluginOptions.preferences = preferences;
  pluginOptions.reportStoredMedia = chat::storedMediaReporterOf(graph);
  pluginOptions.releaseStoredMedia = chat::storedMediaReleaseOf(graph);
  pluginOptions.roomStores = parts.roomStores;
  pluginOptions.catalog = parts.catalog;
  plugins::startAccountPlugins(graph, std::move(pluginOptions));
  using Step = AccountServiceStart::Step;
  AccountServiceStart& start = accountServiceStartOf(graph);
  start.setRecorder(parts.recorder);
  start.setSlot(Step::updateCheck, parts.checkForUpdates);
  start.setSlot(Step::expiredMutes, [&graph] { notifications::checkExpiredMutesOf(graph); });
  start.setSlot(Step::screenProtection,
                [preferences, protection = QPointer<shared::ScreenProtection>(parts.protection)] {
                  backend::startDetached(applyOwnScreenProtection(preferences, protection));
                });
  start.setSlot(Step::appKeyRequestHandling, [&graph, &notices, preferences] {
    // Before the first opening: its check decides whether the session migration runs.
    umzug::startAccountUmzug(graph, umzug::AccountUmzugOptions{preferences, umzug::legacyReaderSettings()});
    backend::startDetached(graph.umzugService().startNativeMirror());
    backend::startDetached(notices.startPreviews());
  });
  // The space services start the space profiles and the do-not-contact notices together (and
  // repair the ranks on their own timer).
  start.setSlot(Step::spaceProfiles, [&graph, preferences] {
    rooms::AccountSpaceServices::Options spaces;
    spaces.preferences = preferences;
    spaces.isBot = rooms::isBotAccount;
    spaces.showNotice = [](const QString& text) { ui::SnackBarHost::instance().show(text); };
    rooms::startAccountSpaceServices(graph, std::move(spaces));
  });
  start.setSlot(Step::dmEncryptionRetrofit, [&graph] { chat::DmEncryptionRetrofit::of(graph).start(); });
  start.setSlot(Step::contactCodes, [] { backend::startDetached(people::ContactCodeService::app().load()); });
  calls::AccountCalls::Options callOptions;
  callOptions.preferences = preferences;
  start.setSlot(Step::ringRooms, [&graph, callOptions] {
    shared::GroupCallProvider::of(graph);
    calls::startRingRoomsPublisher(graph, callOptions);
  });
  start.setSlot(Step::strayRequestRooms, [&graph] {
    backend::startDetached(spacenav::leaveStrayRequestRooms(spacenav::StrayRequestParts{
        graph,
        [weak = graph.weak_from_this()]() -> invites::JoinMemory* {
          const std::shared_ptr<backend::AccountGraph> account = weak.lock();
          invites::AccountInvites* invites = account ? invites::AccountInvites::find(*account) : nullptr;
          return invites ? &invites->joinMemory() : nullptr;
        },
        people::communitySpaceId().value_or(QString()), requestsChannelOfSpace}));
  });
  start.setSlot(Step::rankReconcileTimer, [weak = graph.weak_from_this()] {
    const std::shared_ptr<backend::AccountGraph> account = weak.lock();
    if (rooms::AccountSpaceServices* spaces = account ? rooms::AccountSpaceServices::find(*account) : nullptr)
      backend::startDetached(spaces->repairRanks());
  });
  start.setSlot(Step::callManager, [&graph, callOptions] { calls::startAccountCalls(graph, callOptions); });
  start.setSlot(Step::stickers, [] {
    if (chat::StickerService* stickers = chat::StickerService::installed()) backend::startDetached(stickers->refresh());
  });
  start.setSlot(Step::themes, [themes = parts.themes] { startThemeSync(themes); });
  start.setSlot(Step::vaultExchange, [&graph, preferences] { graph.vaultExchangeService().start(preferences.get()); });
  start.setSlot(Step::invites, [&graph, preferences, atStart] {
    invites::AccountInvites::Options invites;
    invites.preferences = preferences;
    invites.confirmSpaceJoin = askAppJoinPrompt;
    invites.communitySpaceId = people::communitySpaceId();
    if (atStart) handSettingsAtStart(*atStart, nullptr, &invites::AccountInvites::of(graph, invites).requests());
    invites::startAccountInvites(graph, invites);
  });
  // The round's running flag is the start's: a sign-out clears it and the round stops.
  start.setSlot(Step::roomRoundCheck, [weak = graph.weak_from_this(), starter = QPointer<AccountServiceStart>(&start)] {
    const std::shared_ptr<backend::AccountGraph> account = weak.lock();
    if (!account || !starter) return;
    chat::RoomRoundCheck& round = chat::AccountChatServices::of(*account).roundCheck();
    const quint64 number = starter->roomRoundNumber();
    backend::startDetached(round.runRound(
        chat::RoomRoundCheck::Parts{[starter, number] { return starter && starter->roomRoundWanted(number); },
                                    [starter, number] {
                                      if (starter) starter->endRoomRound(number);
                                    }}));
  });
  start.setSlot(Step::unreadCounterWatchdog, [&graph] { chat::startAccountChatServices(graph); });
  start.setSlot(Step::reminders, [&notices] { backend::startDetached(notices.reminders().start()); });
  start.start();
}

AccountServiceResets accountServiceResets(shared::ScreenProtection* protection) {
  // Looked up at the sign-out: the services of the account signed in then.
  const auto services = []() -> chat::AccountChatServices* {
    if (!backend::DizBackend::isInstalled()) return nullptr;
    return chat::AccountChatServices::find(backend::DizBackend::instance().graph());
  };
  AccountServiceResets resets;
  resets.undecryptableRetry = [services] {
    if (chat::AccountChatServices* found = services()) found->undecryptableRetry().reset();
  };
  resets.keyGiveUps = [services] {
    if (chat::AccountChatServices* found = services()) found->givenUpKeys().clear();
  };
  resets.unreadCounterWatchdog = [services] {
    if (chat::AccountChatServices* found = services()) found->unreadCounters().reset();
  };
  // The account's own switch and the rule of the space it had open both end with it: the next
  // account starts with no space selected.
  resets.ownScreenProtection = [guarded = QPointer<shared::ScreenProtection>(protection)] {
    if (!guarded) return;
    guarded->setOwnSetting(false);
    guarded->setRequired(false);
  };
  resets.keyboardDictionary = [] { return chat::KeyboardDictionary::instance().clear(); };
  resets.previewCache = []() -> QCoro::Task<void> {
    if (notifications::AccountNotifications* found = notifications::installedAccountNotifications()) {
      co_await found->previews().reset();
    }
  };
  resets.reminders = [] {
    if (notifications::AccountNotifications* found = notifications::installedAccountNotifications()) {
      found->reminders().reset();
    }
  };
  resets.accountStart = [] {
    if (!backend::DizBackend::isInstalled()) return;
    backend::AccountGraph& graph = backend::DizBackend::instance().graph();
    if (AccountServiceStart* start = graph.kept<AccountServiceStart>()) start->reset();
    if (chat::DmEncryptionRetrofit* retrofit = graph.kept<chat::DmEncryptionRetrofit>()) retrofit->reset();
  };
  return resets;
}

void fillCallHooks(ShellHooks& hooks, backend::AccountGraph& graph) {
  // The source goes with the manager.
  if (!hooks.callSource) hooks.callSource = new AccountCallSource(graph.callManager());
  if (!hooks.reRegisterCallPush) hooks.reRegisterCallPush = reRegisterCallPush;
}

QString homeServerAddress(const backend::PreferencesStore* preferences) {
  QString fromEnvironment = qEnvironmentVariable("VYNORA_HOMESERVER");
  if (!fromEnvironment.isEmpty()) return fromEnvironment;
  if (preferences) {
    if (const std::optional<QString> stored = preferences->getString(QStringLiteral("diz_homeserver"))) {
      if (!stored->isEmpty()) return *stored;
    }
  }
  return kDefaultHomeServer;
}

QCoro::Task<void> initLocalNotifications() {
  notifications::PushService& push = notifications::PushService::instance();
  push.setNavigate([](const QString& route) { Router::instance().push(route); });
  // A tap opens a chat only of a room the signed-in account has joined.
  push.setJoinedRoom([](const QString& roomId) {
    if (!backend::DizBackend::isInstalled()) return false;
    backend::AccountGraph& graph = backend::DizBackend::instance().graph();
    if (!graph.mirrorService().userId() || !graph.mirrorService().accessToken()) return false;
    const std::optional<backend::DizRoom> room = graph.roomMirror().room(roomId);
    return room && room->membership == backend::DizMembership::join;
  });
  co_await push.init();
}

notifications::push::BackgroundWorkerFactory backgroundWorkers(const StartupOptions& options) {
  notifications::push::BackgroundWorkerFactory factory;
  factory.preferencesFile = options.stores.preferences ? options.stores.preferences->filePath()
                                                       : backend::PreferencesStore::defaultFilePath();
  factory.secureStore = options.stores.secureStore;
  // The account's home server only: the push topic and the token's sync go nowhere else.
  factory.homeServer =
      QUrl(options.homeServer.isEmpty() ? homeServerAddress(options.stores.preferences.get()) : options.homeServer);
  factory.newHttpClient = options.newHttpClient;
  factory.initNativeLibrary = bridge::initNativeLibrary;
  return factory;
}

QList<StartStep> backgroundStartupSteps(const StartupOptions& options) {
  const auto hook = [](const StepAction& action) -> StepAction { return [action] { return runHook(action); }; };
  return {
      {QStringLiteral("Benachrichtigungen"),
       [action = options.initNotifications ? options.initNotifications
                                           : StepAction(initLocalNotifications)]() -> QCoro::Task<void> {
         co_await runHook(action);
         // The push receiver's check reads that the local notifications are set up.
         notifications::setPushServiceInitialized(true);
       }},
      // Registers nothing on the desktop, which has no task scheduler.
      {QStringLiteral("Hintergrund-Sync"), notifications::push::BackgroundSyncService::registerTask},
      {QStringLiteral("Ausgangskorb"), reloadOutbox},
      {QStringLiteral("Offene Anhänge"), clearOpenAttachments},
      {QStringLiteral("Kursräume"), hook(options.leaveOrphanedCourseRooms)},
  };
}

QCoro::Task<void> waitForMirror(backend::Clock clock) {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  backend::MirrorService& mirror = graph.mirrorService();
  if (!mirror.nativeSessionActive() && !mirror.isOpening() && !mirror.isReady()) co_return;
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  bool inTime = co_await mirror.waitReady(kMirrorWait);
  if (inTime && mirror.handle()) inTime = co_await backend::waitForRoomList(graph.roomMirror(), clock, kMirrorWait);
  if (!inTime) log::devLog(QStringLiteral("Spiegel"), QStringLiteral("nicht rechtzeitig bereit — Start läuft weiter"));
}

// A sticker file from the signed-in account's own home server, through its media service.
static QCoro::Task<std::optional<QByteArray>> downloadFromOwnServer(QString mxcUrl) {
  if (!backend::DizBackend::isInstalled()) co_return std::nullopt;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  QCoro::Task<std::optional<QByteArray>> downloading =
      graph.mediaService().download(backend::MediaReference::ofUri(mxcUrl));
  co_return co_await std::move(downloading);
}

void installFileStores(const StartupOptions& options) {
  const QString documents = options.documentsFolder.isEmpty()
                                ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                                : options.documentsFolder;
  chat::EncryptedFileStore::install(std::make_shared<chat::EncryptedFileStore>(chat::EncryptedFileStore::Options{
      options.stores.secureStore, QDir(documents).filePath(chat::EncryptedFileStore::kFolderName)}));
  chat::StickerService::Parts stickers;
  // The configured home server's host by default (the local servers' on a local run): it gets
  // the installation's proof, never the account's token.
  const QString host =
      options.homeServer.isEmpty() ? homeServerAddress(options.stores.preferences.get()) : options.homeServer;
  stickers.manifestUrl = chat::StickerService::manifestUrlOf(options.stores.preferences.get(), host);
  stickers.proofHeaders = shared::proofHeadersOf(options.parts->clientProof);
  stickers.client = options.newHttpClient;
  stickers.download = downloadFromOwnServer;
  stickers.preferences = options.stores.preferences;
  stickers.folder = QDir(documents).filePath(QStringLiteral("stickers"));
  stickers.clock = options.clock;
  chat::StickerService::install(std::make_shared<chat::StickerService>(std::move(stickers)));
  // The AI bridge's download page is a setting of the same preferences.
  assistant::AiBridgeController::setPreferences(options.stores.preferences);
  chatview::InAppKeyboardController::setAppPreferences(options.stores.preferences);
}

QCoro::Task<StartupResult> runStartupWith(StartupOptions options) {
  // The account start asks for the update check; at launch it runs before the shell that holds
  // the checker is made, which then runs the check it missed.
  const auto updates = std::make_shared<PendingUpdateCheck>();
  if (!options.checkForUpdates && options.shell.checkForUpdates)
    options.checkForUpdates = [updates] { updates->run(); };
  if (!options.stores.secureStore) throw StateError(QStringLiteral("Start ohne sicheren Speicher"));
  if (!options.parts) throw StateError(QStringLiteral("Start ohne die Teile der App"));
  AppParts& parts = *options.parts;
  co_await startNativeLibrary();
  // Secrets are never kept anywhere else, so a keychain that cannot be reached stops the start
  // here, with its own message for the user, instead of a start that cannot keep a session. A
  // write, since a locked keychain answers reads as if it were empty.
  co_await options.stores.secureStore->write(kKeychainProbeKey, QStringLiteral("1"));
  co_await options.stores.secureStore->remove(kKeychainProbeKey);
  installFileStores(options);

  const QString homeServer =
      options.homeServer.isEmpty() ? homeServerAddress(options.stores.preferences.get()) : options.homeServer;
  backend::AccountGraph& graph = backend::composeBackend(homeServer, startSlots(options), options.stores);
  // Plain space names in links are aliases on this server, and its host's links are the app's.
  AppLinkHosts linkHosts;
  linkHosts.defaultHomeServer = homeServer;
  setAppLinkHosts(std::move(linkHosts));
  rooms::installSpaceHooks();
  connectAccountToApp(graph, options.stores.preferences, parts.lifecycle);
  graph.sessions().setRootCertificates(options.trustedRoots ? options.trustedRoots() : shared::trustedRootPems());
  // Once per process: the graph and its cleaner stay for every account signed in on it.
  invites::startKickedRoomCleaner();

  StepTiming timing = options.timing;
  if (!timing.lifecycle) timing.lifecycle = &parts.lifecycle;
  const StepAction ensureRoots = options.ensureTrustedRoots ? options.ensureTrustedRoots : ensureSharedRoots;
  co_await runStartupStep(QStringLiteral("TLS-Pinning"), ensureRoots, kDefaultStepLimit, timing);
  if (options.registerBuiltins) {
    options.registerBuiltins();
  } else {
    registerAppPlugins(parts.themeStore, *parts.families);
  }
  const StepAction dateFormats = loadDateFormats;
  co_await runStartupStep(QStringLiteral("Datumsformate"), dateFormats, kDefaultStepLimit, timing);
  backend::startDetached(runBackgroundStartupSteps(backgroundStartupSteps(options), timing));

  auto settings = std::make_shared<AppSettingsController>(options.stores.preferences, &parts.themeStore);
  settings->setScreenProtection(&parts.screenProtection);
  // Named first: g++ 12 may destroy a capturing lambda twice when it becomes a std::function
  // inside a co_await expression.
  const StepAction loadSettings = [settings, preferences = options.stores.preferences,
                                   secure = options.stores.secureStore, extras = options.loadSettingsExtras,
                                   slot = options.settingsAtStart]() -> QCoro::Task<void> {
    co_await loadSettingsStep(*settings, preferences, secure, slot);
    co_await runHook(extras);
  };
  co_await runStartupStep(QStringLiteral("Einstellungen"), loadSettings, kDefaultStepLimit, timing);
  installChatScreenSettings(settings);
  installPrivacyScreen(settings);
  // The sender's link previews read their switch from the device's preferences.
  chat::LinkPreviewFetcher::installShared(
      std::make_shared<chat::LinkPreviewFetcher>(chat::LinkPreviewFetcher::Parts{options.stores.preferences}));
  installVisualTheme(settings, parts.theme, parts.themeStore);
  installChatScreenLifecycle(parts.lifecycle);
  installNotificationScreenLifecycle(parts.lifecycle);

  auto session = std::make_shared<SessionController>(options.clock);
  home::HomeServices::install(homeServicesOf(session, &parts.homeTab));
  const accounts::AccountServer server =
      accounts::AccountServer::forHomeServer(QUrl(homeServer), shared::proofHeadersOf(parts.clientProof));
  // The manifest comes from the home server's host on the app's one client for its own servers.
  parts.themeStore.setManifestSource(
      {server.base, server.proofHeaders, [http = server.http] { return http; }, shared::HttpClient::kDefaultTimeout});
  auto composition = std::make_shared<SignInComposition>(SignInComposition::Parts{QUrl(homeServer),
                                                                                  server.http,
                                                                                  server.proofHeaders,
                                                                                  options.stores.preferences,
                                                                                  session,
                                                                                  {},
                                                                                  parts.passkeys,
                                                                                  &parts.passwordPrompt});
  // A protected section's ring is released only after the device owner's check.
  graph.vaultRingStore().setOwnerCheck([check = std::weak_ptr<accounts::DeviceAuth>(composition->ownerCheck())](
                                           QString reason) { return confirmDeviceOwner(check, std::move(reason)); });
  rooms::setProtectedKeyCheck(
      [check = std::weak_ptr<accounts::DeviceAuth>(composition->ownerCheck())] { return deviceOwnerCheckable(check); });
  // A space that asks for the device check opens only after it.
  spacenav::setSpaceOwnerCheck(
      [check = std::weak_ptr<accounts::DeviceAuth>(composition->ownerCheck())] { return deviceOwnerCheckable(check); },
      [check = std::weak_ptr<accounts::DeviceAuth>(composition->ownerCheck())](QString reason) {
        return confirmDeviceOwner(check, std::move(reason));
      });
  composition->setServiceResets(accountServiceResets(&parts.screenProtection));
  installProfileScreen(composition, options.stores.preferences);
  // The migration's developer reset asks the device owner first; its sign-in trigger starts the
  // signing-key renewal that waits for a sign-in.
  umzug::UmzugAppHooks::setPendingSigningKeyRenewal(runPendingSigningKeyRenewal);
  umzug::UmzugAppHooks::setOwnerCheck([check = std::weak_ptr<accounts::DeviceAuth>(composition->ownerCheck())](
                                          QString reason) { return confirmDeviceOwner(check, std::move(reason)); });
  umzug::UmzugScreenController::setControllerSource([]() -> umzug::UmzugController* {
    if (!backend::DizBackend::isInstalled()) return nullptr;
    return umzug::accountUmzug(backend::DizBackend::instance().graph());
  });
  signup::SignUpServices signUp = signUpServicesOf(server, composition, parts);
  signUp.completion.clearBackupPrompt = [weak = std::weak_ptr<SessionController>(session)] {
    if (const std::shared_ptr<SessionController> held = weak.lock()) held->clearBackupPrompt();
  };
  signup::SignUpServices::install(std::move(signUp));
  installKeyScreens(session, composition->ownerCheck(), &parts.secureCopy, options.stores.preferences,
                    composition->deviceRegistry(), composition->accountServer().http);
  pickers::PickerServices::install(appPickerServices());

  accounts::setAccountToolsSource([signIn = std::weak_ptr<SignInComposition>(composition),
                                   copy = QPointer<shared::SecureCopy>(&parts.secureCopy),
                                   passkeys = parts.passkeys] { return accountToolsOf(signIn, copy, passkeys); });

  StepAction ausweis = options.ensureInstallationCredential;
  if (!ausweis && !options.checkInstallationCredential && options.registerInstallation) {
    ausweis = [composition, proof = parts.clientProof] { return composition->loadInstallationCredential(*proof); };
  }
  co_await runStartupStep(QStringLiteral("Ausweis"), ausweis, kDefaultStepLimit, timing);
  if (options.checkInstallationCredential) backend::startDetached(options.checkInstallationCredential());

  SessionController::AccountStart accountStart = composeAccountStart(options, *composition);
  accountStart.startAccountServices = [services = accountStart.startAccountServices,
                                       weak = std::weak_ptr<AppSettingsController>(settings)] {
    if (services) services();
    backend::startDetached(reloadSwitchesWhenKnown(weak));
  };
  session->setAccountStart(std::move(accountStart));
  const StepAction startAccount = [session, badges = options.loadBadgeCache, clock = options.clock] {
    return signInAtLaunch(session, badges, clock);
  };
  co_await runStartupStep(QStringLiteral("Anmeldung"), startAccount, kSignInLimit, timing);
  ShellHooks shellHooks = options.shell;
  fillCallHooks(shellHooks, graph);
  if (!shellHooks.refreshStickers) {
    shellHooks.refreshStickers = []() -> QCoro::Task<void> {
      if (chat::StickerService* stickers = chat::StickerService::installed()) co_await stickers->refresh();
    };
  }
  if (!shellHooks.replanReminders) {
    shellHooks.replanReminders = []() -> QCoro::Task<void> {
      if (notifications::AccountNotifications* found = notifications::installedAccountNotifications()) {
        co_await found->reminders().replan();
      }
    };
  }
  if (!shellHooks.navigate) shellHooks.navigate = [](const QString& path) { Router::instance().go(path); };
  if (!shellHooks.push) shellHooks.push = [](const QString& path) { Router::instance().push(path); };
  if (shellHooks.ownerCheck.expired()) shellHooks.ownerCheck = composition->ownerCheck();
  if (!shellHooks.passwordPrompt) shellHooks.passwordPrompt = &parts.passwordPrompt;
  std::shared_ptr<AppShell> shell =
      makeAppShell(parts.lifecycle, shellHooks, {session, settings, options.stores.preferences});
  if (options.shell.checkForUpdates) updates->attach(shell->updateChecker());
  installSettingsScreens(settings, session, &parts.themeStore, composition->ownerCheck(), shell->updateChecker());
  accounts::UsernameChoiceScreenState::ShowRecoveryCode showRecoveryCode = options.showRecoveryCode;
  if (!showRecoveryCode) showRecoveryCode = externalSignUpRecoveryScreen;
  accounts::ServerRulesPanelState::Parts spaceRules = options.spaceRules;
  fillSpaceRulesPanelParts(spaceRules);
  composition->publishScreens(parts.signInScreens, std::move(showRecoveryCode), std::move(spaceRules));
  co_return StartupResult{std::move(settings), std::move(session), std::move(shell), std::move(composition)};
}

QCoro::Task<StartupResult> runStartup(backend::DeviceStores stores, AppParts& parts, ShellHooks shell) {
  StartupOptions options;
  options.stores = std::move(stores);
  options.parts = &parts;
  options.shell = std::move(shell);
  options.registerInstallation = true;
  co_return co_await runStartupWith(std::move(options));
}

}  // namespace diz::app
