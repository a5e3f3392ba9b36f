/*
 * Connects the session, the crypto service and the key screens, so that backup checks, key resets
 * and recovery screens reach the right account. The functions stored here outlive the calls that
 * make them, so they hold account, session and device check weakly, or look up the installed
 * backend each time. A key reset runs in two steps: begin fetches options and a session from the
 * account server, then the passkey or the social way finishes with a fresh confirmation by the
 * user.
 */
#include "app/start/security_wiring.h"

#include "accounts/devices/device_auth.h"
#include "accounts/passkeys/passkey_service.h"
#include "accounts/server/account_server.h"
#include "accounts/server/key_reset_api.h"
#include "accounts/signin/social_login_service.h"
#include "backend/account_data/account_data_store.h"
#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/crypto_service.h"
#include "base/diz_error.h"
#include "keys/key_backup_services.h"
#include "keys/key_backup_status.h"
#include "shared/secure_copy.h"

#include <QPointer>

namespace diz::app {

namespace {

QCoro::Task<void> checkBackupOf(std::weak_ptr<SessionController> weak) {
  // Holds the session through the whole check; a session or backend already gone ends it quietly.
  const std::shared_ptr<SessionController> session = weak.lock();
  if (!session || !backend::DizBackend::isInstalled()) co_return;
  co_await session->checkKeyBackup(backend::DizBackend::instance().cryptoService());
}

}  // namespace

void fillKeyBackupCheck(SessionController::AccountStart& start, const std::shared_ptr<SessionController>& session) {
  // A check that was set beforehand stays in place.
  if (start.checkKeyBackup) return;
  start.checkKeyBackup = [weak = std::weak_ptr<SessionController>(session)] {
    // The slot returns nothing and is called from the handling of a sync report, so the check runs
    // detached instead of holding that up.
    backend::startDetached(checkBackupOf(weak));
  };
}

void installKeyResetWays(backend::AccountGraph& graph, const std::shared_ptr<accounts::PasskeyService>& passkeys,
                         const std::shared_ptr<shared::HttpClient>& http,
                         const std::shared_ptr<accounts::SocialLoginService>& social) {
  backend::CryptoService::KeyResetWays ways;
  backend::MirrorService* mirror = &graph.mirrorService();
  // The token as the mirror holds it when the renewal asks.
  const std::weak_ptr<backend::AccountGraph> weakGraph = graph.shared_from_this();
  ways.accessToken = [mirror] { return mirror->accessToken(); };
  const auto serverOf = [http](backend::AccountGraph& account) {
    accounts::AccountServer server = accounts::AccountServer::ofAccount(account);
    // The account's server keeps its own client unless one was handed in.
    if (http) server.http = http;
    return server;
  };
  ways.begin = [weakGraph, serverOf]() -> QCoro::Task<backend::CryptoService::KeyResetStart> {
    const std::shared_ptr<backend::AccountGraph> held = weakGraph.lock();
    if (!held) throw StateError(QStringLiteral("Konto beendet"));
    const accounts::AccountServer server = serverOf(*held);
    // A missing token becomes an empty one; the request is still made and the server decides.
    const QString token = held->mirrorService().accessToken().value_or(QString());
    const accounts::CeremonyStart start = co_await accounts::beginKeyReset(server, token);
    co_return backend::CryptoService::KeyResetStart{start.options, start.session};
  };
  // A way without its service stays unset.
  if (passkeys) {
    ways.passkey = [weakGraph, passkeys, serverOf](QString session, Json options) -> QCoro::Task<void> {
      // The user's confirmation comes first and may take long, so the account is not held during
      // it. It is looked up afterwards, which also picks up a token renewed meanwhile; after a
      // sign-out the reset stops with an error.
      const Json assertion = co_await passkeys->signIn(std::move(options));
      const std::shared_ptr<backend::AccountGraph> held = weakGraph.lock();
      if (!held) throw StateError(QStringLiteral("Konto beendet"));
      const accounts::AccountServer server = serverOf(*held);
      const QString token = held->mirrorService().accessToken().value_or(QString());
      co_await accounts::finishKeyResetWithPasskey(server, token, std::move(session), assertion);
    };
  }
  if (social) {
    // The provider confirms the user again; its proof lets the app server allow the reset.
    ways.social = [weakGraph, social, serverOf](QString provider) -> QCoro::Task<void> {
      std::shared_ptr<backend::AccountGraph> held = weakGraph.lock();
      if (!held) throw StateError(QStringLiteral("Konto beendet"));
      const QString token = held->mirrorService().accessToken().value_or(QString());
      // The token is all the confirmation needs. Letting go of the graph here keeps a waiting
      // dialog from prolonging the life of an account that has ended.
      held.reset();
      // Only "apple" is told apart; any other provider name takes the Google way.
      const bool apple = provider == QStringLiteral("apple");
      QString proof;
      if (apple) {
        proof = co_await social->reauthWithApple(token);
      } else {
        proof = co_await social->reauthWithGoogle(token);
      }
      // Looked up again, since the account may have ended during the confirmation; the proof is
      // then dropped unsent.
      held = weakGraph.lock();
      if (!held) throw StateError(QStringLiteral("Konto beendet"));
      const accounts::AccountServer server = serverOf(*held);
      co_await accounts::finishKeyResetWithSocial(server, token, std::move(proof));
    };
  }
  graph.cryptoService().setKeyResetWays(std::move(ways));
}

void installKeyScreens(const std::shared_ptr<SessionController>& session,
                       const std::weak_ptr<accounts::DeviceAuth>& owner, shared::SecureCopy* copy,
                       std::shared_ptr<backend::PreferencesStore> preferences,
                       const std::shared_ptr<accounts::DeviceRegistry>& devices,
                       const std::shared_ptr<shared::HttpClient>& http) {
  keys::KeyBackupServices services;
  // Asked at each use, so the screens follow a change of the installed backend; null means none is
  // installed.
  services.crypto = []() -> backend::CryptoService* {
    if (!backend::DizBackend::isInstalled()) return nullptr;
    return &backend::DizBackend::instance().cryptoService();
  };
  services.codes = [http] { return accounts::RecoveryCodeStore::ofInstalledBackend(http); };
  const std::weak_ptr<SessionController> weak = session;
  services.clearBackupPrompt = [weak] {
    if (const std::shared_ptr<SessionController> held = weak.lock()) held->clearBackupPrompt();
  };
  services.canAuthenticate = [owner]() -> QCoro::Task<bool> {
    const std::shared_ptr<accounts::DeviceAuth> held = owner.lock();
    // A missing device check counts as not possible here and as refused below, never as passed.
    if (!held) co_return false;
    co_return co_await held->canAuthenticate();
  };
  services.authenticate = [owner](QString reason) -> QCoro::Task<bool> {
    const std::shared_ptr<accounts::DeviceAuth> held = owner.lock();
    if (!held) co_return false;
    co_return co_await held->authenticate(std::move(reason));
  };
  // The guarded pointer turns null when the copy object is destroyed, so the helper can tell that
  // before copying.
  services.copySecret = [guarded = QPointer<shared::SecureCopy>(copy)](QString secret) {
    return shared::copySecretWhileAlive(guarded, std::move(secret));
  };
  services.preferences = std::move(preferences);
  services.markerWatch = []() -> backend::AccountDataWatch* {
    if (!backend::DizBackend::isInstalled()) return nullptr;
    return &backend::DizBackend::instance().graph().accountDataStore().watchType(
        accounts::RecoveryCodeStore::kMarkerType);
  };
  services.devices = [devices] { return devices; };
  keys::KeyBackupServices::install(std::move(services));
  // The banners and the prompt follow the session.
  keys::KeyBackupStatus& status = keys::KeyBackupStatus::instance();
  // The raw pointer is enough, as the connection below ends with the session. A shared one inside
  // the session's own connection would keep it alive.
  const auto follow = [raw = session.get(), &status] {
    status.setLockedOnDevice(raw->backupLockedOnDevice());
    const bool native = backend::DizBackend::isInstalled() &&
                        backend::DizBackend::instance().graph().mirrorService().nativeSessionActive();
    // Both are needed: a synced state without a native session still reports not ready.
    status.setSessionReady(native && raw->syncState() == SessionController::SyncState::synced);
  };
  // Run once by hand, so that the status is right before the first change is signalled.
  follow();
  QObject::connect(session.get(), &SessionController::changed, &status, follow);
}

QCoro::Task<void> runPendingSigningKeyRenewal() {
  if (!backend::DizBackend::isInstalled()) co_return;
  co_await backend::DizBackend::instance().cryptoService().runPendingSigningKeyRenewal();
}

}  // namespace diz::app
