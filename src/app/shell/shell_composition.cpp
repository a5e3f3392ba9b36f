#include "app/shell/shell_composition.h"

#include "accounts/devices/device_auth.h"
#include "app/router/router.h"
#include "app/shell/app_link.h"
#include "app/shell/app_lock_gate.h"
#include "app/shell/app_shell.h"
#include "app/shell/call_overlay.h"
#include "app/shell/call_provider.h"
#include "app/shell/join_prompt.h"
#include "app/shell/onboarding_controller.h"
#include "app/shell/password_prompt.h"
#include "app/shell/shared_content.h"
#include "app/start/app_settings_controller.h"
#include "app/start/presence_parts.h"
#include "app/start/session_controller.h"
#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_backfill.h"
#include "backend/services/people_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "chat/text/link_safety.h"
#include "notifications/account_notifications.h"
#include "notifications/local/push_service.h"
#include "notifications/reception_status.h"
#include "shared/presence_indicator.h"
#include "shared/update_checker.h"

namespace diz::app {

namespace {

using Step = std::function<QCoro::Task<void>()>;

QCoro::Task<void> runHook(Step hook) {
  if (hook) co_await hook();
}

QCoro::Task<void> wakeSyncLoop() {
  if (backend::DizBackend::isInstalled()) backend::DizBackend::instance().graph().mirrorService().wakeSyncLoop();
  co_return;
}

// The mutes whose end passed while the app was away.
QCoro::Task<void> liftExpiredMutes() {
  if (backend::DizBackend::isInstalled()) notifications::checkExpiredMutesOf(backend::DizBackend::instance().graph());
  co_return;
}

QCoro::Task<void> retriggerBackfill() {
  if (!backend::DizBackend::isInstalled()) co_return;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  co_await graph.roomBackfill().retriggerRoomBackfill();
}

bool sessionUsable() {
  if (!backend::DizBackend::isInstalled()) return false;
  const backend::MirrorService& mirror = backend::DizBackend::instance().graph().mirrorService();
  return mirror.nativeSessionActive() && mirror.userId() && !mirror.userId()->isEmpty();
}

std::optional<backend::DizRoom> mirroredRoom(const QString& roomId) {
  if (!backend::DizBackend::isInstalled()) return std::nullopt;
  return backend::DizBackend::instance().graph().roomsFacade().room(roomId);
}

QCoro::Task<void> joinRoom(QString roomId) {
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  co_await graph.roomsFacade().join(std::move(roomId));
}

// The request for the role of the link the own account joined by, sent into the space.
QCoro::Task<void> sendRoleRequest(QString spaceId, QString roleId, QString token) {
  if (!backend::DizBackend::isInstalled()) co_return;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  const std::optional<QString> own = graph.mirrorService().userId();
  if (!own || own->isEmpty()) co_return;
  Json content = Json::object();
  content["role_id"] = toStdString(roleId);
  content["token"] = toStdString(token);
  content["target_user_id"] = toStdString(*own);
  co_await graph.roomStateAccess().sendEvent(std::move(spaceId), std::move(content),
                                             QStringLiteral("com.diz.role_request"));
}

// Links answer the mirror's questions unless the chat list brings its own.
DeepLinkParts linkPartsOf(DeepLinkParts parts, const std::shared_ptr<JoinPrompt>& prompt) {
  if (!parts.sessionUsable) parts.sessionUsable = sessionUsable;
  if (!parts.isJoined) {
    parts.isJoined = [](const QString& id) {
      const std::optional<backend::DizRoom> room = mirroredRoom(id);
      return room && room->membership == backend::DizMembership::join;
    };
  }
  if (!parts.spaceName) {
    parts.spaceName = [](const QString& id) {
      const std::optional<backend::DizRoom> room = mirroredRoom(id);
      return room ? room->name : QString();
    };
  }
  if (!parts.confirmJoin) {
    const std::weak_ptr<JoinPrompt> weak = prompt;
    parts.confirmJoin = [weak](QString name) -> QCoro::Task<bool> {
      const std::shared_ptr<JoinPrompt> shown = weak.lock();
      if (!shown) co_return false;
      co_return co_await shown->ask(std::move(name));
    };
  }
  if (!parts.joinSpace) {
    parts.joinSpace = [](QString id, const std::optional<QString>&) { return joinRoom(std::move(id)); };
  }
  if (!parts.sendRoleRequest) parts.sendRoleRequest = sendRoleRequest;
  return parts;
}

// The call partner's name and picture from the home server's profile.
QCoro::Task<CallProvider::Profile> partnerProfile(QString userId) {
  if (!backend::DizBackend::isInstalled()) co_return CallProvider::Profile{};
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  const std::optional<backend::DizUser> user = co_await graph.peopleService().profile(std::move(userId));
  if (!user) co_return CallProvider::Profile{};
  co_return CallProvider::Profile{user->displayName,
                                  user->avatarUrl ? std::optional<QString>(user->avatarUrl->toString()) : std::nullopt};
}

CallProvider::Parts callProviderParts() {
  CallProvider::Parts parts;
  parts.roomName = [](const QString& roomId) -> std::optional<QString> {
    const std::optional<backend::DizRoom> room = mirroredRoom(roomId);
    return room ? std::optional<QString>(room->name) : std::nullopt;
  };
  parts.loadProfile = [](QString userId) { return partnerProfile(std::move(userId)); };
  return parts;
}

QCoro::Task<accounts::DeviceAuth::Result> checkDeviceOwner(std::weak_ptr<accounts::DeviceAuth> check, QString reason) {
  const std::shared_ptr<accounts::DeviceAuth> held = check.lock();
  if (!held) co_return accounts::DeviceAuth::Result::unavailable;
  co_return co_await held->check(std::move(reason));
}

// Without preferences there is nothing to remember a check or a dismissal in: no banner.
std::shared_ptr<shared::UpdateChecker> updateCheckerOf(const std::shared_ptr<backend::PreferencesStore>& preferences) {
  if (!preferences) return nullptr;
  shared::UpdateChecker::Options options;
  options.preferences = preferences;
  options.manifestUrl = shared::UpdateChecker::manifestUrlSetting();
  return std::make_shared<shared::UpdateChecker>(std::move(options));
}

}  // namespace

std::unique_ptr<AppShell> makeAppShell(AppLifecycle& lifecycle, const ShellHooks& hooks, const ShellContext& context) {
  ShellParts parts;
  const auto navigate = hooks.navigate;
  parts.callOverlay = std::make_shared<CallOverlayState>(hooks.callSource, hooks.push);
  parts.callProvider = std::make_shared<CallProvider>(hooks.callSource, callProviderParts());
  parts.joinPrompt = std::make_shared<JoinPrompt>();
  setAppJoinPrompt(parts.joinPrompt);
  parts.deepLinks = std::make_shared<DeepLinkHandler>(linkPartsOf(hooks.links, parts.joinPrompt));
  parts.onboarding = std::make_shared<OnboardingController>(context.settings.get(), navigate);
  parts.updateChecker = updateCheckerOf(context.preferences);
  // This desktop's reception always runs, so the banner stays hidden; a tap would lead to the
  // notification settings.
  static notifications::PushReceptionStatusService reception;
  notifications::ReceptionActions receptionActions;
  receptionActions.navigate = hooks.push;
  parts.receptionBanner = std::make_shared<notifications::ReceptionBannerState>(reception, receptionActions);
  AppLockGate::Parts lock;
  lock.settings = context.settings.get();
  if (!hooks.ownerCheck.expired()) {
    lock.authenticate = [check = hooks.ownerCheck](QString reason) {
      return checkDeviceOwner(check, std::move(reason));
    };
  }
  lock.dismissPrompt = [prompt = hooks.passwordPrompt] {
    if (prompt) prompt->cancel();
  };
  lock.forgetConfirmedSpaces = hooks.forgetConfirmedSpaces;
  lock.signedIn = sessionUsable;
  lock.session = context.session.get();
  parts.appLock = std::make_shared<AppLockGate>(lifecycle, std::move(lock));

  const std::weak_ptr<CallOverlayState> overlay = parts.callOverlay;
  const std::shared_ptr<backend::PreferencesStore> preferences = context.preferences;
  parts.onResume = {
      {QStringLiteral("Anruf"),
       [overlay]() -> QCoro::Task<void> {
         if (const std::shared_ptr<CallOverlayState> shown = overlay.lock()) shown->restore();
         co_return;
       }},
      {QStringLiteral("Push"),
       [hook = hooks.pushResume,
        banner = std::weak_ptr<notifications::ReceptionBannerState>(parts.receptionBanner)]() -> QCoro::Task<void> {
         if (hook) {
           co_await runHook(hook);
           co_return;
         }
         const std::shared_ptr<notifications::ReceptionBannerState> shown = banner.lock();
         if (!shown) co_return;
         const std::function<QCoro::Task<void>()> restart = [] {
           return notifications::PushService::instance().restartReception();
         };
         co_await notifications::PushNoticeState::onResume(reception, *shown, sessionUsable, restart);
       }},
      {QStringLiteral("Anwesenheit"), [preferences] { return updateOwnPresence(preferences, true); }},
      {QStringLiteral("Stummschaltungen"), liftExpiredMutes},
      {QStringLiteral("Erinnerungen"), [hook = hooks.replanReminders] { return runHook(hook); }},
      {QStringLiteral("Anruf-Push"), [hook = hooks.reRegisterCallPush] { return runHook(hook); }},
      {QStringLiteral("Abgleich"), wakeSyncLoop},
      {QStringLiteral("Sticker"), [hook = hooks.refreshStickers] { return runHook(hook); }},
      {QStringLiteral("Raumzeiten"), retriggerBackfill},
      {QStringLiteral("Anwesenheitsanzeigen"),
       []() -> QCoro::Task<void> {
         shared::PresenceIndicatorState::refreshAll();
         co_return;
       }},
  };
  parts.onLeave = [preferences] { return updateOwnPresence(preferences, false); };
  parts.groupCall = []() -> shared::GroupCallProvider* {
    if (!backend::DizBackend::isInstalled()) return nullptr;
    return shared::GroupCallProvider::find(backend::DizBackend::instance().graph());
  };

  const std::weak_ptr<DeepLinkHandler> links = parts.deepLinks;
  const std::shared_ptr<SessionController> session = context.session;
  const QPointer<AppLinkSource> source = hooks.linkSource;
  const std::shared_ptr<shared::UpdateChecker> checker = hooks.checkForUpdates ? parts.updateChecker : nullptr;
  auto connection = std::make_shared<QMetaObject::Connection>();
  parts.onStart = [links, session, source, checker, connection] {
    const std::shared_ptr<DeepLinkHandler> handler = links.lock();
    if (!handler) return;
    if (source) handler->start(*source);
    // Links that waited for a session go on once the session notifies with one.
    if (session) {
      *connection = QObject::connect(session.get(), &SessionController::changed, handler.get(),
                                     [handler = handler.get()] { handler->drainQueue(); });
    }
    if (checker) checker->startCheck(false);
    setSharedContentHook([links](const QStringList& texts, const QStringList& files) {
      const std::shared_ptr<DeepLinkHandler> handler = links.lock();
      if (!handler) return;
      SharedContentParts shared;
      shared.sessionUsable = sessionUsable;
      shared.handleLink = [handler](const QString& address) { backend::startDetached(handler->handleLink(address)); };
      shared.push = [](const QString& route, const QVariant& extra) { Router::instance().push(route, extra); };
      shared.context = handler.get();
      handleSharedContent(shared, texts, files);
    });
    // What a second start shared, and what this one was started with.
    if (source) {
      const auto share = [](const QStringList& texts, const QStringList& files) {
        if (const SharedContentHook hook = sharedContentHook()) hook(texts, files);
      };
      QObject::connect(source.data(), &AppLinkSource::contentShared, handler.get(), share);
      const QList<AppLinkSource::Shared> waiting = source->takeWaitingShares();
      for (const AppLinkSource::Shared& shared : waiting) share(shared.texts, shared.files);
    }
    // A tapped message link of the app's own goes to the deep links.
    chat::setAppLinkOpener([links](const QUrl& url) {
      if (!parseAppLink(url)) return false;
      if (const std::shared_ptr<DeepLinkHandler> handler = links.lock()) {
        backend::startDetached(handler->handleLink(url.toString()));
      }
      return true;
    });
  };
  parts.onStop = [connection] {
    QObject::disconnect(*connection);
    setSharedContentHook({});
    chat::setAppLinkOpener({});
  };
  auto shell = std::make_unique<AppShell>(lifecycle, std::move(parts));
  // The account's group call comes and goes with the account.
  if (session) QObject::connect(session.get(), &SessionController::changed, shell.get(), &AppShell::followGroupCall);
  return shell;
}

}  // namespace diz::app
