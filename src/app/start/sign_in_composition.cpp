/*
 * Joins sign-in, device registration, the owner check and sign-out to the installed account graph.
 * The constructor builds the parts and the sign-in hooks; publishScreens and fillAccountStart pass
 * them on to the screens and to the account's start. A sign-in hands its session to the mirror and
 * then starts the account through the session controller, while a sign-out ends the server token,
 * the services and the local data in that order. Both share one ServerSignOut, which remembers
 * that a token was ended until a new hand-over resets it. Work that waits first takes a shared
 * pointer to the graph, so that its services outlast the wait.
 */
#include "app/start/sign_in_composition.h"

#include "accounts/recovery/recovery_code_screen_state.h"
#include "accounts/server/account_api.h"
#include "accounts/server/account_data_access.h"
#include "accounts/session/session_discard.h"
#include "accounts/signin/matrix_login.h"
#include "accounts/signin/social_login_service.h"
#include "app/router/external_links.h"
#include "app/shell/password_prompt.h"
#include "app/start/security_wiring.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/first_sync_wait.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/umzug_service.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/preferences_store.h"
#include "backend/storage/secure_store.h"
#include "bridge/operations.h"
#include "calls/account_calls.h"
#include "chats/account_chat_list.h"
#include "elements/avatar_image_cache.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "notifications/account_notifications.h"
#include "people/contact_code_service.h"
#include "people/invites/account_invites.h"
#include "plugins/framework/account_plugins.h"
#include "shared/client_proof.h"
#include "shared/group_call_provider.h"
#include "spaces/account_space_services.h"
#include "spaces/tab/space_rail_state.h"
#include "ui/i18n.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"
#include "umzug/account_umzug.h"

#include <QDir>

namespace diz::app {

namespace {

// Gives a plain reference that owns nothing: a coroutine takes shared_from_this() from it before
// its first wait. Callbacks that may be called without a backend ask isInstalled() first.
backend::AccountGraph& installedGraph() { return backend::DizBackend::instance().graph(); }

// The graph's secure store, holding the graph as long as it is used.
std::shared_ptr<backend::SecureStore> secureStoreOf(backend::AccountGraph& graph) {
  // The aliasing constructor of shared_ptr: the pointer leads to the store, but the count it
  // shares is the graph's. The store is never deleted on its own, and the graph cannot go while a
  // copy is held.
  return {graph.shared_from_this(), &graph.secureStore()};
}

// The graph is taken by value, as in the other helpers here, so the coroutine's frame owns a share
// of it across the waits; a reference could dangle after the first one.
QCoro::Task<void> stopMirror(std::shared_ptr<backend::AccountGraph> graph) {
  co_await graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache());
}

// clearAccountState: the preferences and keys, the vault's rings and caches, the outbox.
QCoro::Task<void> wipeAccountState(std::shared_ptr<backend::AccountGraph> graph,
                                   std::shared_ptr<backend::PreferencesStore> preferences,
                                   std::function<void(const QString&)> onStep = {}) {
  // Nothing is caught here, so each caller decides what a failure means: the sign-out and the
  // deleted account log it and go on, clearPreviousAccount lets it through.
  co_await runSignOutSteps(clearAccountStateSteps(graph, preferences), std::move(onStep));
}

// The mirror stopped and its native store deleted; a failure is only logged under the tag.
QCoro::Task<void> discardStore(std::shared_ptr<backend::AccountGraph> graph, QString tag, QString failure) {
  try {
    // The mirror has to stop before the store under it is deleted. Both calls share one try, so a
    // failed stop skips the deletion too and the store stays on disk.
    co_await stopMirror(graph);
    co_await accounts::discardNativeStore(graph->mirrorService(), graph->secureStore());
  } catch (...) {
    log::devLog(tag, failure + backend::errorText(std::current_exception()));
  }
}

// The previous user's state and native store, before another user's session is handed over.
QCoro::Task<void> clearPreviousAccount(std::shared_ptr<backend::AccountGraph> graph,
                                       std::shared_ptr<backend::PreferencesStore> preferences) {
  // A throw from the wipe leaves before the store is touched and reaches the caller, whereas a
  // failed discard of the store is only logged and the hand-over can continue.
  co_await wipeAccountState(graph, preferences);
  co_await discardStore(graph, QStringLiteral("Anmeldung"), QStringLiteral("Alter Speicher nicht verworfen: "));
}

QCoro::Task<void> handOver(accounts::SessionHandOver::Parts parts, std::shared_ptr<backend::AccountGraph> graph,
                           accounts::LoginSession session) {
  backend::MirrorService& mirror = graph->mirrorService();
  // An opening at start meanwhile waits for this session instead of opening the store too.
  mirror.beginFreshLoginHandover();
  // The parts hold callbacks with plain pointers into the graph. The graph parameter, though not
  // used again below, keeps those pointers valid until the hand-over has ended.
  accounts::SessionHandOver handOver(std::move(parts));
  try {
    co_await handOver.handOverSession(std::move(session));
  } catch (...) {
    // After a failure no session will come, so those waiting since beginFreshLoginHandover are let
    // go; otherwise they would wait on. The error itself still goes to the sign-in.
    mirror.releaseMigrationWaiters();
    throw;
  }
}

QCoro::Task<void> awaitFirstSync(std::shared_ptr<backend::AccountGraph> graph) {
  backend::MirrorService* mirror = &graph->mirrorService();
  // Asked through a function and not as a value, so a handle that appears during the wait is seen.
  // The plain pointer is good as long as the graph in this frame.
  const std::function<bool()> hasHandle = [mirror] { return mirror->handle().has_value(); };
  co_await backend::awaitFirstSync(graph->roomMirror(), hasHandle, graph->clock());
}

}  // namespace

SignInComposition::SignInComposition(Parts parts)
    : m_parts(std::move(parts)), m_serverSignOut(std::make_shared<accounts::ServerSignOut>()) {
  // The backend has to be installed before this object is made, since the installation's secure
  // store is taken from its graph right here.
  backend::AccountGraph& graph = installedGraph();
  m_devices = std::make_shared<accounts::DeviceRegistry>(
      m_parts.preferences, accounts::AccountDataAccess::ofInstalledBackend(), m_parts.deviceName);

  accounts::InstallationRegistration::Parts installation;
  installation.secureStore = secureStoreOf(graph);
  installation.preferences = m_parts.preferences.get();
  installation.http = m_parts.http;
  installation.appServer = m_parts.homeServer;
  installation.homeServer = m_parts.homeServer;
  installation.onCredential = [](const QString& clientId, const QString& receipt) {
    // The credential is put into the session provider, from where a later hand-over reads it
    // through parts.clientId and parts.clientReceipt. Without a backend there is nowhere to put it
    // and the call does nothing.
    if (!backend::DizBackend::isInstalled()) return;
    backend::NativeSessionProvider& sessions = installedGraph().sessions();
    sessions.setClientId(clientId);
    sessions.setClientReceipt(receipt);
  };
  m_installation = std::make_shared<accounts::InstallationRegistration>(std::move(installation));

  // Local copies, so that the hand-over hook captures what it needs and not this object.
  const std::shared_ptr<accounts::ServerSignOut> serverSignOut = m_serverSignOut;
  const std::shared_ptr<backend::PreferencesStore> preferences = m_parts.preferences;
  const QString homeServer = m_parts.homeServer.toString(QUrl::StripTrailingSlash);
  accounts::SignInController::Hooks hooks;
  hooks.handOverSession = [serverSignOut, preferences, homeServer](accounts::LoginSession session) {
    backend::AccountGraph& current = installedGraph();
    // Taken before the plain pointers below are spread over the callbacks. It goes into handOver
    // with them, which holds it to the end.
    const std::shared_ptr<backend::AccountGraph> anchor = current.shared_from_this();
    backend::MirrorService* mirror = &current.mirrorService();
    backend::NativeSessionProvider* sessions = &current.sessions();
    accounts::SessionHandOver::Parts parts;
    parts.homeServer = homeServer;
    // The id and the receipt are fetched when the hand-over asks, so a credential that arrives
    // late still counts. The certificates and the store path are read once, now.
    parts.clientId = [sessions] { return sessions->clientId(); };
    parts.clientReceipt = [sessions] { return sessions->clientReceipt(); };
    parts.rootCertificates = sessions->rootCertificates();
    parts.storePath = mirror->nativeStorePath();
    parts.storeKey = [mirror] { return mirror->nativeStoreKey(); };
    parts.secureStore = secureStoreOf(current);
    parts.currentUserId = [mirror] { return mirror->userId(); };
    parts.clearPreviousAccount = [anchor, preferences] { return clearPreviousAccount(anchor, preferences); };
    parts.startSyncLoop = [umzug = &current.umzugService()](bridge::DizSpiegel handle, QString deviceSession) {
      return umzug->startSyncLoop(std::move(handle), std::move(deviceSession));
    };
    // The next sign-out ends this new token at the server again.
    parts.clearSignedOutMark = [serverSignOut] { serverSignOut->reset(); };
    return handOver(std::move(parts), anchor, std::move(session));
  };
  hooks.startAfterSignIn = [session = m_parts.session] {
    // The composition also works without the app's session controller; the services are then
    // simply not started from here.
    if (session) session->startAfterSignIn();
  };
  hooks.awaitFirstSyncIfNeeded = [] { return awaitFirstSync(installedGraph().shared_from_this()); };
  hooks.withinDeviceLimit = [devices = m_devices] { return devices->isKnownOrHasRoom(); };
  hooks.recordThisDevice = [devices = m_devices] { return devices->registerThisDevice(); };
  // This hook holds the bare object, unlike the hand-over: the composition has to be alive
  // whenever the controller signs out.
  hooks.signOut = [this] { return signOut(); };
  hooks.userErrorText = [](const std::exception_ptr& error) { return ui::userErrorText(error); };
  auto login = std::make_shared<accounts::MatrixLogin>(m_parts.http, m_parts.homeServer, m_parts.proofHeaders);
  m_controller = std::make_shared<accounts::SignInController>(std::move(login), std::move(hooks));
  m_api = std::make_shared<accounts::AccountApi>(m_parts.http, m_parts.homeServer, m_parts.proofHeaders);
  m_social =
      std::make_shared<accounts::SocialLoginService>(m_api, [](const QUrl& url) { return openExternalUrl(url); });
}

void SignInComposition::publishScreens(accounts::SignInScreens& screens,
                                       accounts::UsernameChoiceScreenState::ShowRecoveryCode showRecoveryCode,
                                       accounts::ServerRulesPanelState::Parts rules) const {
  accounts::SignInScreens::Parts published;
  published.controller = m_controller;
  published.api = m_api;
  published.passkeys = m_parts.passkeys;
  published.social = m_social;
  published.showRecoveryCode = std::move(showRecoveryCode);
  published.rules = std::move(rules);
  screens.setParts(std::move(published));

  accounts::DeviceAuth::Parts owner;
  owner.server = accountServer();
  // The token and the user id are looked up at each call, so the owner check follows a sign-out
  // and a later sign-in without being given new parts.
  owner.accessToken = []() -> std::optional<QString> {
    if (!backend::DizBackend::isInstalled()) return std::nullopt;
    return installedGraph().mirrorService().accessToken();
  };
  owner.userId = []() -> std::optional<QString> {
    if (!backend::DizBackend::isInstalled()) return std::nullopt;
    return installedGraph().mirrorService().userId();
  };
  owner.askPassword = [prompt = m_parts.passwordPrompt](QString reason) {
    return askWhileAlive(prompt, std::move(reason));
  };
  // The account's keychain, held with its graph while a check uses it.
  owner.secureStore = []() -> std::shared_ptr<backend::SecureStore> {
    if (!backend::DizBackend::isInstalled()) return nullptr;
    backend::AccountGraph& graph = installedGraph();
    // The same sharing as in secureStoreOf: the check holds the graph through this pointer. With
    // no backend it gets a null pointer instead.
    return {graph.shared_from_this(), &graph.secureStore()};
  };
  m_ownerCheck->setParts(std::move(owner));
}

accounts::AccountServer SignInComposition::accountServer() const {
  return accounts::AccountServer{m_parts.homeServer, m_parts.proofHeaders, m_parts.http};
}

void SignInComposition::fillAccountStart(SessionController::AccountStart& start) const {
  fillKeyBackupCheck(start, m_parts.session);
  start.registerDevice = [devices = m_devices] { return devices->registerDeviceQuietly(); };
  const accounts::AccountServer server = accountServer();
  const std::shared_ptr<backend::PreferencesStore> preferences = m_parts.preferences;
  // Weak on purpose: the session controller stores this AccountStart, and a shared pointer inside
  // it would form a ring that keeps the controller alive for good.
  const std::weak_ptr<SessionController> session = m_parts.session;
  start.dropRejectedSession = [server, preferences, session]() -> QCoro::Task<void> {
    backend::AccountGraph& graph = installedGraph();
    const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
    accounts::RejectedSessionParts parts;
    parts.server = server;
    // The callbacks each hold the graph, so stopping the mirror, leaving ringing and wiping the
    // state all work on the account that was rejected.
    parts.stopMirror = [anchor] { return stopMirror(anchor); };
    parts.unregisterRinging = [anchor] { return calls::unregisterRinging(anchor); };
    parts.clearAccountState = [anchor, preferences] { return wipeAccountState(anchor, preferences); };
    parts.notify = [session] {
      if (const std::shared_ptr<SessionController> held = session.lock()) emit held->changed();
    };
    co_await accounts::dropRejectedSession(anchor->mirrorService(), anchor->secureStore(), std::move(parts));
  };
}

QCoro::Task<void> SignInComposition::loadInstallationCredential(shared::ClientProof& proof) const {
  // The slot is set on the proof before the load. The caller has to keep the proof alive across
  // the load, because it is used again after the wait.
  proof.setRegistration(m_installation->registrationSlot());
  co_await m_installation->loadInstallationCredential(proof);
  // Started only once the load is done, and not awaited, so the start does not depend on how long
  // the probe takes.
  backend::startDetached(m_installation->probeInstallationCredential(proof));
}

QCoro::Task<void> SignInComposition::runServerSignOut() {
  const std::shared_ptr<backend::AccountGraph> graph = installedGraph().shared_from_this();
  // While the token still holds: a running group call is left, a running call's end goes out and
  // the device leaves ringing.
  co_await shared::leaveAccountGroupCall(graph);
  co_await calls::endAccountCalls(graph);
  const backend::MirrorService& mirror = graph->mirrorService();
  // Stays empty when the mirror has no handle. Otherwise the callback carries its own copy of the
  // handle and does not go back to the mirror for it.
  accounts::ServerSignOut::NativeSignOut native;
  if (const std::optional<bridge::DizSpiegel> handle = mirror.handle()) {
    native = [handle = *handle] { return bridge::nativeSignOut(handle); };
  }
  // Read after the calls have ended and not before, so the sign-out uses the token that holds at
  // this moment.
  const std::optional<QString> token = mirror.accessToken();
  // One sign-out comes here twice, first as the server step and again from discardLocalSession. If
  // the first try ends the token, done() is true and the second has nothing to end; if it fails,
  // the second tries again, and only when that fails too does the user see the message.
  co_await m_serverSignOut->run(std::move(native), accountServer(), token);
}

QCoro::Task<void> SignInComposition::discardLocalSession() {
  // The guard is taken before the first wait and checked after the waits that are followed by more
  // work, since this object can go away while one of them runs.
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // Nothing when the first one ended the token; a second try when it did not.
  co_await runServerSignOut();
  guard.check();
  // The token stays valid at the server: the user ends it from another device.
  if (!m_serverSignOut->done()) {
    ui::SnackBarHost::instance().show(ui::I18n::translate(accounts::serverSignOutFailedText()),
                                      ui::SnackBarHost::Kind::Error);
  }
  const std::shared_ptr<backend::AccountGraph> graph = installedGraph().shared_from_this();
  // The earlier version's login ends with this one: left valid, the next start would sign it in.
  co_await umzug::endEarlierLogin(*graph, umzug::legacyReaderSettings());
  guard.check();
  co_await discardStore(graph, QStringLiteral("Abmelden"), QStringLiteral("Spiegel räumen: "));
  guard.check();
  try {
    // Here the caller's step callback goes along, so it hears of the wipe's steps; the wipe for a
    // deleted account runs without it. A failure is logged and swallowed, which lets the sign-out
    // come to its end.
    co_await wipeAccountState(graph, m_parts.preferences, m_onStep);
  } catch (...) {
    log::devLog(QStringLiteral("Abmelden"),
                QStringLiteral("Speicher räumen: ") + backend::errorText(std::current_exception()));
  }
}

QCoro::Task<void> SignInComposition::discardDeletedAccount() {
  // No server sign-out is tried here. The code, the state and the store are cleared one after the
  // other, each catching its own failure, so one that fails does not keep the next from being
  // tried.
  const std::shared_ptr<backend::AccountGraph> graph = installedGraph().shared_from_this();
  // The recovery code of an account that no longer exists opens nothing any more: it goes too.
  if (const std::optional<QString> userId = graph->mirrorService().userId(); userId && !userId->isEmpty()) {
    try {
      co_await graph->secureStore().remove(accounts::recoveryCodeStorageKey(*userId));
    } catch (...) {
      log::devLog(QStringLiteral("Konto"),
                  QStringLiteral("Recovery-Code nicht entfernt: ") + backend::errorText(std::current_exception()));
    }
  }
  try {
    co_await wipeAccountState(graph, m_parts.preferences);
  } catch (...) {
    log::devLog(QStringLiteral("Konto"),
                QStringLiteral("Speicher räumen: ") + backend::errorText(std::current_exception()));
  }
  // The path is noted before the discard, so the check below looks at the very place the store
  // had.
  const QString storePath = graph->mirrorService().nativeStorePath();
  co_await discardStore(graph, QStringLiteral("Konto"), QStringLiteral("Spiegel räumen: "));
  // The discard never throws: what is left on disk tells whether it went.
  if (!QDir(storePath).exists()) {
    log::DebugLog::instance().note(QStringLiteral("Konto geloescht: Speicher weggeworfen"));
  } else {
    log::DebugLog::instance().note(QStringLiteral("Konto geloescht: Speicher NICHT weggeworfen — ") + storePath +
                                   QStringLiteral(" besteht noch"));
  }
  // Told last, when the local data has been dealt with, so listeners that read the state again
  // find it after the clearing.
  if (const std::shared_ptr<SessionController> session = m_parts.session) emit session->changed();
}

QCoro::Task<void> SignInComposition::signOut() {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // What the user did last reaches the server first: an operation still running writes on to
  // its end and its written items are sent, while the token holds and the services are there.
  if (backend::DizBackend::isInstalled()) {
    // Has to come before the steps are run: the server step ends the token these writes need, and
    // the one after it ends the plugins.
    co_await plugins::finishAccountWrites(installedGraph().shared_from_this());
    guard.check();
  }
  SessionController::SignOutSteps steps;
  steps.serverSignOut = [this] { return runServerSignOut(); };
  steps.endAccountServices = [this]() -> QCoro::Task<void> {
    // These endings run without a wait and come before the reset steps, while the graph's own
    // services are still there for them.
    invites::endAccountInvites(installedGraph());
    chatlist::endAccountChatList(installedGraph());
    rooms::endAccountSpaceServices(installedGraph());
    people::ContactCodeService::app().reset();
    spacenav::endAccountSpaceRail(installedGraph());
    elements::AvatarImageCache::endFor(installedGraph());
    plugins::endAccountPlugins(installedGraph());
    // Held from here because the reset steps wait, and the notification services are ended on the
    // same graph after them.
    const std::shared_ptr<backend::AccountGraph> graph = installedGraph().shared_from_this();
    co_await runSignOutSteps(endAccountServicesSteps(graph, m_resets), m_onStep);
    // After the resets, which still find the notification services (the preview cache's key).
    notifications::endAccountNotifications(*graph);
  };
  steps.discardLocalSession = [this] { return discardLocalSession(); };
  // Without the app's controller the steps run all the same.
  const std::shared_ptr<SessionController> session =
      m_parts.session ? m_parts.session : std::make_shared<SessionController>();
  // The local session pointer matters when m_parts has none: it is then the only owner of the
  // controller just made and keeps it alive until the steps are done.
  co_await session->signOut(std::move(steps));
}

}  // namespace diz::app
