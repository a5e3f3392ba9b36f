/*
 * Assembles the app shell from the backend, the settings and the hooks its caller passes in. The
 * backend helpers fetch the installed account graph when they are called instead of keeping one,
 * and the coroutines that wait on it hold it by a shared pointer. makeAppShell() builds the parts,
 * lists the work for a resume and for leaving, and supplies onStart and onStop. These two set and
 * clear the process-wide hooks for shared content, scans and tapped links, which reach the
 * deep-link handler through weak pointers.
 */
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
#include "app/shell/qr_scanner_controller.h"
#include "app/shell/shared_content.h"
#include "app/start/app_settings_controller.h"
#include "app/start/presence_parts.h"
#include "app/start/session_controller.h"
#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/base/one_shot.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_backfill.h"
#include "backend/services/people_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "chat/text/link_safety.h"
#include "chats/home/home_services.h"
#include "chats/home/home_tab_request.h"
#include "log/debug_log.h"
#include "notifications/account_notifications.h"
#include "notifications/local/push_service.h"
#include "notifications/reception_status.h"
#include "people/direct_chat_service.h"
#include "shared/presence_indicator.h"
#include "shared/update_checker.h"
#include "spaces/space_creation.h"
#include "spaces/tab/space_rail_state.h"
#include "ui/snack_bar.h"

namespace diz::app {

namespace {

using Step = std::function<QCoro::Task<void>()>;

// Takes the hook by value, so the coroutine's frame owns the function for as long as its task
// runs, whatever becomes of the lambda that passed it. An empty hook gives a task that finishes
// without doing anything.
QCoro::Task<void> runHook(Step hook) {
  if (hook) co_await hook();
}

// An ordinary call in the form of a coroutine, so that it fits the list of resume steps. Without
// an installed backend the step simply finishes.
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
  // Keeps the account graph, and the services reached through it, alive while the coroutine is
  // suspended; otherwise a change of account during the wait could destroy them. The graph must be
  // owned by a shared pointer for this. The other coroutines that wait on the graph take the same
  // anchor.
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  co_await graph.roomBackfill().retriggerRoomBackfill();
}

// The one test for a signed-in account that the link handling, the shared content, the app lock
// and the push step all use by default. An active session whose user id is still none or empty
// does not count yet.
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
  // The request has to name the account the role is for, so without an own id nothing is sent.
  if (!own || own->isEmpty()) co_return;
  Json content = Json::object();
  content["role_id"] = toStdString(roleId);
  content["token"] = toStdString(token);
  content["target_user_id"] = toStdString(*own);
  co_await graph.roomStateAccess().sendEvent(std::move(spaceId), std::move(content),
                                             QStringLiteral("com.diz.role_request"));
}

// For link steps that cannot go on without an account: a missing backend becomes a StateError here
// instead of an empty answer. Thrown inside a coroutine, it reaches whoever awaits the task.
backend::AccountGraph& linkGraph() {
  if (!backend::DizBackend::isInstalled()) throw StateError(QStringLiteral("Kein Konto angemeldet"));
  return backend::DizBackend::instance().graph();
}

std::optional<QString> ownUserId() {
  if (!backend::DizBackend::isInstalled()) return std::nullopt;
  return backend::DizBackend::instance().graph().mirrorService().userId();
}

// The mirrored room of a link's reference: by id, else the first whose canonical alias it is.
std::optional<QString> findLinkedRoom(const QString& reference) {
  if (!backend::DizBackend::isInstalled()) return std::nullopt;
  const backend::RoomsFacade& rooms = backend::DizBackend::instance().graph().roomsFacade();
  // A Matrix room id begins with '!', so it can be looked up directly; any other reference is
  // compared with the canonical alias of one mirrored room after another. The membership is not
  // looked at here.
  if (reference.startsWith(QLatin1Char('!'))) {
    const std::optional<backend::DizRoom> room = rooms.room(reference);
    return room ? std::optional<QString>(room->roomId) : std::nullopt;
  }
  for (const backend::DizRoom& room : rooms.allRooms()) {
    if (room.canonicalAlias == reference) return room.roomId;
  }
  return std::nullopt;
}

QString membershipText(backend::DizMembership membership) {
  switch (membership) {
    case backend::DizMembership::join: return QStringLiteral("join");
    case backend::DizMembership::invite: return QStringLiteral("invite");
    case backend::DizMembership::ban: return QStringLiteral("ban");
    // Leaves the switch and shares the return below, which also answers for a value outside the
    // listed cases.
    case backend::DizMembership::leave: break;
  }
  return QStringLiteral("leave");
}

QCoro::Task<QList<DeepLinkParts::DirectoryUser>> searchDirectory(QString term) {
  backend::AccountGraph& graph = linkGraph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  const QList<backend::DizUser> found = co_await graph.peopleService().searchUsers(std::move(term));
  QList<DeepLinkParts::DirectoryUser> users;
  // Passes on at most ten people; with fewer found, mid() returns those there are. Someone without
  // a display name gets an empty one.
  for (const backend::DizUser& user : found.mid(0, 10))
    users.append({user.userId, user.displayName.value_or(QString())});
  co_return users;
}

QCoro::Task<bool> profileExists(QString userId) {
  backend::AccountGraph& graph = linkGraph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  const std::optional<backend::DizUser> user = co_await graph.peopleService().profile(std::move(userId));
  // An answer counts as a profile only when it has something to show: a display name that is not
  // empty, or an avatar. A user with the name "" and no avatar gives false, just like no answer at
  // all.
  co_return user && ((user->displayName && !user->displayName->isEmpty()) || user->avatarUrl);
}

// The partner of an old direct chat comes back, with the contact proof of his link first.
QCoro::Task<void> reinviteToDirectChat(QString roomId, QString userId, std::optional<QString> proof) {
  backend::AccountGraph& graph = linkGraph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  // The proof goes into the room's state before the invitation is sent. If that write throws, the
  // invitation is not sent. roomId is passed as it is here, because the invitation below still
  // needs it and only then moves it away.
  if (proof) {
    Json content = Json::object();
    content["beleg"] = toStdString(*proof);
    co_await graph.roomStateAccess().writeState(roomId, QStringLiteral("com.diz.kontaktbeleg"), QString(),
                                                std::move(content));
  }
  co_await graph.roomsFacade().inviteUser(std::move(roomId), std::move(userId));
}

QCoro::Task<QString> createDirectChat(QString userId, std::optional<QString> contactCode) {
  co_return co_await people::DirectChatService::openOrCreateDirectChat(std::move(userId), std::move(contactCode));
}

QCoro::Task<void> sendInviteRequest(QString reference, QString token, QString own) {
  // Without a configured bot there is no recipient, so this ends in a StateError before the
  // account is even looked up.
  const QString bot = rooms::spaceBotUserId();
  if (bot.isEmpty()) throw StateError(QStringLiteral("Kein Space-Bot eingerichtet"));
  backend::AccountGraph& graph = linkGraph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  Json content = Json::object();
  content["space"] = toStdString(reference);
  content["token"] = toStdString(token);
  content["target_user_id"] = toStdString(own);
  QStringList recipients{bot};
  co_await graph.roomsFacade().sendToDevices(std::move(recipients), QStringLiteral("com.diz.invite_request"),
                                             std::move(content));
}

// A space the user is in opens as an accepted space request does: once the mirror shows the
// join (at most 5 s, then with what it shows), selected in the rail on the communities tab.
QCoro::Task<void> openLinkedSpace(QString roomId, backend::Clock clock) {
  if (!backend::DizBackend::isInstalled()) co_return;
  backend::AccountGraph& graph = backend::DizBackend::instance().graph();
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  constexpr std::chrono::milliseconds poll{200};
  // Looks first and waits afterwards, so a join that is already mirrored costs no delay. With 5000
  // ms in steps of 200 ms there are at most 25 looks. The sum counts the pauses alone, not the
  // time the lookups take.
  for (std::chrono::milliseconds waited{0}; waited < std::chrono::milliseconds(5000); waited += poll) {
    const std::optional<backend::DizRoom> room = graph.roomsFacade().room(roomId);
    if (room && room->membership == backend::DizMembership::join) break;
    // Nobody completes this new OneShot, so the wait can end only by its time. That makes it a
    // pause measured by the given clock, and its result carries no news.
    [[maybe_unused]] const bool completed =
        co_await backend::OneShot::wait(std::make_shared<backend::OneShot>(), clock, poll);
  }
  // The room is read again because the loop may have run out: it can then be none or show another
  // membership. An account without a rail skips the selection, yet the tab and the route below
  // still follow. Both selections come before the route, so they are already made when home is
  // opened.
  if (spacenav::SpaceRailState* rail = spacenav::spaceRailStateOf(graph)) {
    co_await rail->selectSpace(graph.roomsFacade().room(roomId));
  }
  if (home::HomeTabRequest* tabs = home::HomeServices::current().tabRequest) tabs->request(1);
  Router::instance().go(QStringLiteral("/"));
}

// The question names the person by the display name of his profile, else by his user id.
QCoro::Task<bool> askNewChat(std::weak_ptr<JoinPrompt> prompt, QString userId) {
  // Stays the plain id until the profile offers more: "@id:server" with the display name "Name"
  // becomes "Name (@id:server)". The id remains visible beside the name, since display names are
  // not unique.
  QString name = userId;
  if (backend::DizBackend::isInstalled()) {
    backend::AccountGraph& graph = backend::DizBackend::instance().graph();
    const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
    try {
      const std::optional<backend::DizUser> user = co_await graph.peopleService().profile(userId);
      if (user && user->displayName && !user->displayName->isEmpty())
        name = *user->displayName + QStringLiteral(" (") + userId + QLatin1Char(')');
    } catch (...) {
      // A lookup that fails must not prevent the question, so the id alone is shown.
      name = userId;
    }
  }
  // Locked only after the profile lookup, so that wait does not prolong the prompt's life. A
  // prompt that is gone by now counts as a no; one that is still there is held until its answer
  // comes.
  const std::shared_ptr<JoinPrompt> shown = prompt.lock();
  if (!shown) co_return false;
  co_return co_await shown->askNewChat(std::move(name));
}

// The parameters are taken by value and live in the coroutine's frame, so they outlast the lambda
// that starts it. The handler is locked for the whole handling, and when it is already gone the
// codes are dropped.
QCoro::Task<void> handleScan(std::weak_ptr<DeepLinkHandler> links, QPointer<QObject> scanner, QrScanTarget* target,
                             QStringList codes) {
  const std::shared_ptr<DeepLinkHandler> handler = links.lock();
  if (handler) co_await handler->handleScannedCode(std::move(scanner), target, std::move(codes));
}

// Links answer the mirror's questions unless the chat list brings its own.
DeepLinkParts linkPartsOf(DeepLinkParts parts, const std::shared_ptr<JoinPrompt>& prompt) {
  // An empty std::function tests as false, so each of these lines fills a gap and leaves a
  // function the caller has set untouched. The parts are a copy; the caller's own hooks do not
  // change.
  if (!parts.sessionUsable) parts.sessionUsable = sessionUsable;
  if (!parts.ownUserId) parts.ownUserId = ownUserId;
  if (!parts.notify) {
    parts.notify = [](const QString& text, std::chrono::milliseconds shownFor) {
      ui::SnackBarHost::instance().show(text, ui::SnackBarHost::Kind::Error, shownFor);
    };
  }
  if (!parts.push) parts.push = [](const QString& route) { Router::instance().push(route); };
  if (!parts.debugNote) parts.debugNote = [](const QString& text) { log::DebugLog::instance().note(text); };
  if (!parts.debugFallback) {
    parts.debugFallback = [](const QString& operation, const QString& error) {
      log::DebugLog::instance().recordFallback(operation, error);
    };
  }
  if (!parts.searchUsers) parts.searchUsers = searchDirectory;
  if (!parts.profileExists) parts.profileExists = profileExists;
  if (!parts.directRoomIdWith) {
    parts.directRoomIdWith = [](const QString& userId) -> std::optional<QString> {
      if (!backend::DizBackend::isInstalled()) return std::nullopt;
      return backend::DizBackend::instance().graph().roomsFacade().directRoomIdWith(userId);
    };
  }
  if (!parts.membershipOf) {
    parts.membershipOf = [](const QString& roomId, const QString& userId) -> std::optional<QString> {
      if (!backend::DizBackend::isInstalled()) return std::nullopt;
      const std::optional<backend::DizUser> member =
          backend::DizBackend::instance().graph().roomsFacade().member(roomId, userId);
      // None means that the mirror does not know this member, which is a different answer from
      // "leave".
      return member ? std::optional<QString>(membershipText(member->membership)) : std::nullopt;
    };
  }
  if (!parts.roomInMirror) parts.roomInMirror = [](const QString& roomId) { return mirroredRoom(roomId).has_value(); };
  if (!parts.reinvite) parts.reinvite = reinviteToDirectChat;
  if (!parts.createDirectChat) parts.createDirectChat = createDirectChat;
  if (!parts.resolveShortLink) {
    parts.resolveShortLink = [](QString code) { return rooms::ShortLinkService::instance().resolve(std::move(code)); };
  }
  if (!parts.findJoinedRoom) parts.findJoinedRoom = findLinkedRoom;
  if (!parts.openSpace) {
    // The clock is copied into the function because parts itself moves on to its new owner. The
    // wait for the join then runs on the same clock that the parts were given.
    parts.openSpace = [clock = parts.clock](QString roomId) { return openLinkedSpace(std::move(roomId), clock); };
  }
  if (!parts.sendInviteRequest) parts.sendInviteRequest = sendInviteRequest;
  if (!parts.confirmNewChat) {
    // Held weakly, so the link handler that keeps this function does not also keep the prompt
    // alive.
    const std::weak_ptr<JoinPrompt> weak = prompt;
    parts.confirmNewChat = [weak](QString userId) { return askNewChat(weak, std::move(userId)); };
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
      // Without a prompt nobody can agree, so the answer is no.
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
  // An unknown user gives an empty profile rather than an error, the same answer as without a
  // backend.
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

// Holds the check by a shared pointer until its answer is there, so it cannot be destroyed during
// the wait. A check that is already gone answers as unavailable.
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

// Only builds and connects: links, shares and scans start to flow when onStart is called. The
// order matters where one part takes a pointer to another, such as the join prompt, which has to
// exist before the link parts are made.
std::unique_ptr<AppShell> makeAppShell(AppLifecycle& lifecycle, const ShellHooks& hooks, const ShellContext& context) {
  ShellParts parts;
  const auto navigate = hooks.navigate;
  parts.callOverlay = std::make_shared<CallOverlayState>(hooks.callSource, hooks.push);
  parts.callProvider = std::make_shared<CallProvider>(hooks.callSource, callProviderParts());
  parts.joinPrompt = std::make_shared<JoinPrompt>();
  setAppJoinPrompt(parts.joinPrompt);
  parts.deepLinks = std::make_shared<DeepLinkHandler>(linkPartsOf(hooks.links, parts.joinPrompt));
  // The controller keeps the settings in a QPointer, so it sees null once they are gone and does
  // not prolong their life.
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
  // An owner check that is already gone leaves authenticate empty. One that goes away later is
  // still called through checkDeviceOwner() and then answers as unavailable.
  if (!hooks.ownerCheck.expired()) {
    lock.authenticate = [check = hooks.ownerCheck](QString reason) {
      return checkDeviceOwner(check, std::move(reason));
    };
  }
  // cancel() ends an open password question as dismissed, so its waiting caller goes on with none
  // instead of staying suspended.
  lock.dismissPrompt = [prompt = hooks.passwordPrompt] {
    if (prompt) prompt->cancel();
  };
  lock.forgetConfirmedSpaces = hooks.forgetConfirmedSpaces;
  lock.signedIn = sessionUsable;
  lock.session = context.session.get();
  parts.appLock = std::make_shared<AppLockGate>(lifecycle, std::move(lock));

  // The steps below are stored in the same parts as the overlay. A weak pointer keeps them from
  // prolonging its life, and a step that finds it gone does nothing.
  const std::weak_ptr<CallOverlayState> overlay = parts.callOverlay;
  const std::shared_ptr<backend::PreferencesStore> preferences = context.preferences;
  // Each entry pairs a name with a function that makes a task. Building the list therefore starts
  // nothing; the work begins when a step is called.
  parts.onResume = {
      {QStringLiteral("Anruf"),
       [overlay]() -> QCoro::Task<void> {
         if (const std::shared_ptr<CallOverlayState> shown = overlay.lock()) shown->restore();
         co_return;
       }},
      {QStringLiteral("Push"),
       [hook = hooks.pushResume,
        banner = std::weak_ptr<notifications::ReceptionBannerState>(parts.receptionBanner)]() -> QCoro::Task<void> {
         // A hook from the caller replaces the reception check below; the two do not both run.
         if (hook) {
           co_await runHook(hook);
           co_return;
         }
         const std::shared_ptr<notifications::ReceptionBannerState> shown = banner.lock();
         if (!shown) co_return;
         const std::function<QCoro::Task<void>()> restart = [] {
           return notifications::PushService::instance().restartReception();
         };
         // shown is a shared pointer in the coroutine's frame, so the banner state passed by
         // reference here lasts through the wait.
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
  // The counterpart of the "Anwesenheit" step above: the same update with false instead of true.
  parts.onLeave = [preferences] { return updateOwnPresence(preferences, false); };
  // Looked up at each call, so the answer belongs to the account installed at that moment, and is
  // null without one.
  parts.groupCall = []() -> shared::GroupCallProvider* {
    if (!backend::DizBackend::isInstalled()) return nullptr;
    return shared::GroupCallProvider::find(backend::DizBackend::instance().graph());
  };

  const std::weak_ptr<DeepLinkHandler> links = parts.deepLinks;
  const std::shared_ptr<SessionController> session = context.session;
  const QPointer<AppLinkSource> source = hooks.linkSource;
  // Shared by onStart, which fills it, and onStop, which cuts it. Until it is filled it is an
  // invalid connection, and disconnecting that does nothing, so onStop also works when there was
  // no session.
  auto connection = std::make_shared<QMetaObject::Connection>();
  parts.onStart = [links, session, source, connection] {
    const std::shared_ptr<DeepLinkHandler> handler = links.lock();
    if (!handler) return;
    if (source) handler->start(*source);
    // Links that waited for a session go on once the session notifies with one.
    if (session) {
      *connection = QObject::connect(session.get(), &SessionController::changed, handler.get(),
                                     [handler = handler.get()] { handler->drainQueue(); });
    }
    // The hook outlives this call, so it captures the weak pointer and locks it for each share;
    // the handler of the enclosing function is not captured. A share that arrives after the
    // handler is gone is dropped.
    setSharedContentHook([links](const QStringList& texts, const QStringList& files) {
      const std::shared_ptr<DeepLinkHandler> handler = links.lock();
      if (!handler) return;
      SharedContentParts shared;
      shared.sessionUsable = sessionUsable;
      shared.handleLink = [handler](const QString& address) { backend::startDetached(handler->handleLink(address)); };
      shared.push = [](const QString& route, const QVariant& extra) { Router::instance().push(route, extra); };
      // The picker is queued on the handler, so Qt discards that call if the handler is destroyed
      // before its turn comes.
      shared.context = handler.get();
      handleSharedContent(shared, texts, files);
    });
    // What a second start shared, and what this one was started with.
    if (source) {
      // Asks for the hook at the moment of each share instead of calling the function above
      // directly. Once onStop has emptied the hook, a later share ends here without effect.
      const auto share = [](const QStringList& texts, const QStringList& files) {
        if (const SharedContentHook hook = sharedContentHook()) hook(texts, files);
      };
      // Connected before the waiting shares are taken, so a share that comes afterwards already
      // has its receiver.
      QObject::connect(source.data(), &AppLinkSource::contentShared, handler.get(), share);
      const QList<AppLinkSource::Shared> waiting = source->takeWaitingShares();
      for (const AppLinkSource::Shared& shared : waiting) share(shared.texts, shared.files);
    }
    // What the scanner screen reads goes to the deep links.
    setAppScanHandler([links](QPointer<QObject> scanner, QrScanTarget* target, QStringList codes) {
      return handleScan(links, std::move(scanner), target, std::move(codes));
    });
    // A tapped message link of the app's own goes to the deep links.
    chat::setAppLinkOpener([links](const QUrl& url) {
      // False tells the caller that the address is not one of the app's links. For an app link the
      // answer is true even when the handler is gone, so it still counts as taken.
      if (!parseAppLink(url)) return false;
      if (const std::shared_ptr<DeepLinkHandler> handler = links.lock()) {
        backend::startDetached(handler->handleLink(url.toString(), LinkOrigin::message));
      }
      return true;
    });
  };
  // The three hooks belong to the process and not to the shell, so they have to be emptied here or
  // they would stay set after it stops.
  parts.onStop = [connection] {
    QObject::disconnect(*connection);
    setSharedContentHook({});
    setAppScanHandler({});
    chat::setAppLinkOpener({});
  };
  // Moves the parts away, so everything the functions above need had to be captured before this
  // line.
  auto shell = std::make_unique<AppShell>(lifecycle, std::move(parts));
  // The account's group call comes and goes with the account.
  if (session) QObject::connect(session.get(), &SessionController::changed, shell.get(), &AppShell::followGroupCall);
  return shell;
}

}  // namespace diz::app
