/*
 * Builds the parts of an account's session migration, gives them to the account's graph to keep
 * and connects them to the mirror. startAccountUmzug releases the previous build, creates the
 * store and the markers, then the migration and the token request that use them, and last the
 * controller that shares all four. accountUmzug finds that controller again through the graph.
 * hasEarlierLogin and endEarlierLogin do not need this build; they read the earlier login through
 * a LegacyStore of their own.
 */
#include "umzug/account_umzug.h"

#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/umzug_service.h"
#include "backend/services/crypto_service.h"
#include "backend/session/native_session_provider.h"
#include "log/dev_log.h"
#include "shared/http_client.h"
#include "shared/trusted_roots.h"
#include "umzug/check/umzug_controller.h"

#include <QtGlobal>

namespace diz::umzug {

namespace {

UmzugAppHooks& hooks() {
  // Created on first use and never deleted, so references to it stay valid until the process ends,
  // whatever the order of static destruction.
  static UmzugAppHooks* kept = new UmzugAppHooks();
  return *kept;
}

// What the graph keeps of the account's migration; the controller goes first.
struct AccountUmzug {
  std::shared_ptr<const LegacyStore> store;
  std::shared_ptr<const UmzugMarkers> markers;
  std::shared_ptr<UmzugMigration> migration;
  std::shared_ptr<LoginTokenFetch> tokens;
  // Must stay the last member: members are destroyed in reverse order, so the controller ends
  // while the parts it works with still exist.
  std::unique_ptr<UmzugController> controller;
};

// The token request goes to a home server: it trusts the roots the native core's connections
// to it trust; without any given, the app's own.
std::unique_ptr<shared::HttpClient> homeServerClient(const backend::NativeSessionProvider& sessions) {
  const QList<QString> pems = sessions.rootCertificates();
  if (pems.isEmpty()) return shared::newHttpClient();
  return std::make_unique<shared::HttpClient>(shared::configurationTrustingPems(pems));
}

}  // namespace

void UmzugAppHooks::setOwnerCheck(std::function<QCoro::Task<bool>(QString reason)> check) {
  hooks().ownerCheck = std::move(check);
}

void UmzugAppHooks::setPendingSigningKeyRenewal(std::function<QCoro::Task<void>()> renew) {
  hooks().pendingSigningKeyRenewal = std::move(renew);
}

// startAccountUmzug hands over the hooks as they are at that moment, so they have to be set before
// the first account is started.
const UmzugAppHooks& UmzugAppHooks::current() { return hooks(); }

LegacyDatabaseReader::Settings legacyReaderSettings() {
  LegacyDatabaseReader::Settings settings;
  // An unset variable gives an empty string, which stands for the app data folder.
  settings.folder = qEnvironmentVariable("VYNORA_LEGACY_DB_DIR");
  return settings;
}

QCoro::Task<bool> hasEarlierLogin(std::shared_ptr<backend::SecureStore> secureStore,
                                  LegacyDatabaseReader::Settings settings) {
  // The store lives in the coroutine's frame and so lasts through the await; the parameters are
  // taken by value for the same reason.
  const LegacyStore legacy(std::move(secureStore), LegacyDatabaseReader(std::move(settings)));
  co_return co_await legacy.hasLogin();
}

QCoro::Task<void> endEarlierLogin(backend::AccountGraph& graph, LegacyDatabaseReader::Settings settings) {
  const std::shared_ptr<backend::AccountGraph> anchor = graph.shared_from_this();
  try {
    // Points to the graph's secure store but shares ownership of the graph, so whoever holds this
    // pointer keeps both alive.
    const std::shared_ptr<backend::SecureStore> secureStore(anchor, &graph.secureStore());
    auto store = std::make_shared<const LegacyStore>(secureStore, LegacyDatabaseReader(std::move(settings)));
    backend::NativeSessionProvider& sessions = graph.sessions();
    backend::AccountGraph* account = &graph;
    LoginTokenFetch end(LoginTokenFetch::Parts{store,
                                               [account] {
                                                 // The slot is read at each call, so a function put
                                                 // there later is used too; an empty slot gives no
                                                 // extra headers.
                                                 const auto headers = account->backendSlots().installationProofHeaders;
                                                 return headers ? headers() : QMap<QString, QString>();
                                               },
                                               graph.clock(), [&sessions] { return homeServerClient(sessions); }});
    co_await end.endOldLogin();
  } catch (...) {
    // Sign-out goes on without this step; the error is only logged.
    log::devLog(QStringLiteral("Umzug"),
                QStringLiteral("alte Anmeldung nicht beendet: ") + backend::errorText(std::current_exception()));
  }
}

UmzugController& startAccountUmzug(backend::AccountGraph& graph, const AccountUmzugOptions& options) {
  // The previous build goes before the new one is made, so a controller reference from an earlier
  // call must not be used any longer.
  graph.release<AccountUmzug>();
  auto parts = std::make_shared<AccountUmzug>();
  // The graph owns the secure store and outlives what it keeps.
  const std::shared_ptr<backend::SecureStore> secureStore(std::shared_ptr<void>(), &graph.secureStore());
  LegacyDatabaseReader reader(options.reader);
  // The secure store pointer owns nothing here. An owning one, as in endEarlierLogin, would close
  // a circle: the graph keeps these parts, and they would keep the graph.
  parts->store = std::make_shared<LegacyStore>(secureStore, reader);
  parts->markers = std::make_shared<UmzugMarkers>(options.preferences);
  backend::MirrorService& mirror = graph.mirrorService();
  backend::NativeSessionProvider& sessions = graph.sessions();
  parts->migration = std::make_shared<UmzugMigration>(UmzugMigration::Parts{
      mirror, graph.umzugService(), parts->store, parts->markers,
      [&sessions] {
        // Read from the session when the mirror is to be opened, not fixed while the parts are
        // built.
        return backend::MirrorService::OpeningPlace{sessions.homeServer(), sessions.clientId(),
                                                    sessions.clientReceipt(), sessions.rootCertificates()};
      },
      graph.clock()});
  backend::AccountGraph* account = &graph;
  parts->tokens = std::make_shared<LoginTokenFetch>(
      LoginTokenFetch::Parts{parts->store,
                             [account] {
                               const auto headers = account->backendSlots().installationProofHeaders;
                               return headers ? headers() : QMap<QString, QString>();
                             },
                             graph.clock(), [&sessions] { return homeServerClient(sessions); }});
  backend::CryptoService& crypto = graph.cryptoService();
  // The cleanup takes its path from the same reader as the store, so it deletes the database that
  // was read.
  parts->controller = std::make_unique<UmzugController>(UmzugController::Parts{
      mirror, graph.umzugService(), parts->store, parts->markers, parts->migration, parts->tokens,
      LegacyStoreCleanup(reader.databasePath(), options.preferences), [&crypto] { return crypto.backupState(); },
      [account] {
        return account->mirrorService().resetNativeDevice(account->roomMirror(), account->accountDataCache(),
                                                          account->stateCache());
      },
      graph.clock()});
  // Taken before parts is moved into the graph; the controller itself does not move, so the
  // reference stays valid.
  UmzugController& controller = *parts->controller;
  const UmzugAppHooks& app = UmzugAppHooks::current();
  controller.setOwnerCheck(app.ownerCheck);
  controller.setPendingSigningKeyRenewal(app.pendingSigningKeyRenewal);
  controller.installMigrationHooks();
  // With the controller as receiver, Qt drops this connection when the controller is destroyed.
  QObject::connect(&mirror, &backend::MirrorService::deviceSessionMarked, &controller,
                   &UmzugController::onDeviceSessionMarked);
  backend::UmzugService& starter = graph.umzugService();
  // Both functions refer to this controller and are replaced with each new build.
  starter.setMigrationCheck([&controller](bool opened) { return controller.runMigrationCheck(opened); });
  starter.setMigrationHooksInstaller([&controller] { controller.installMigrationHooks(); });
  graph.keep(std::move(parts));
  return controller;
}

UmzugController* accountUmzug(const backend::AccountGraph& graph) {
  AccountUmzug* parts = graph.kept<AccountUmzug>();
  // Null means that no migration was started for this account, so callers have to check.
  return parts ? parts->controller.get() : nullptr;
}

}  // namespace diz::umzug
