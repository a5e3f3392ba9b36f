// The key backup through the app's composition (composeAccountStart, the sign-in composition,
// installKeyScreens), with the real native library against the local servers over HTTPS: device A
// of an account sets up the backup on its key backup screen and sees the key once; device B of the
// same account signs in, its session's backup check finds the backup locked there and the chat's
// banner shows; a restore with A's key on B's screen opens the backup, makes the key the account's
// recovery code on the app server and takes the banner away.

#include "accounts/recovery/recovery_code.h"
#include "accounts/server/account_api.h"
#include "accounts/signin/social_login_service.h"
#include "accounts/signup/reset_password_screen_controller.h"
#include "app/app_parts.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/run_startup.h"
#include "app/start/security_wiring.h"
#include "app/start/session_controller.h"
#include "app/start/sign_in_composition.h"
#include "app/start/sign_up_wiring.h"
#include "app_state.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/crypto_service.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "bridge/operations.h"
#include "chosen_homeserver.h"
#include "jwt_hs256.h"
#include "keys/key_backup_controller.h"
#include "keys/key_backup_status.h"
#include "keys/unified_recovery_controller.h"
#include "local_servers.h"
#include "log/debug_log.h"
#include "native_account.h"
#include "provider_browser.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shared/external_opener.h"
#include "shared/trusted_roots.h"
#include "shots.h"
#include "webauthn_check.h"
#include "window_input.h"

#include "accounts/passkeys/passkey_service.h"

#include <QQmlEngineExtensionPlugin>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include "app_plugin_import.h"

namespace diz::app {
namespace {

using testing::runTask;
namespace appserver = testing::appserver;
namespace homeserver = testing::homeserver;

constexpr const char* kPassword = "geheim 123";

QString q(const std::string& text) { return QString::fromStdString(text); }

// One installation of the app: its own keychain, preferences and native store.
struct Device {
  std::shared_ptr<backend::InMemorySecureStore> secure = std::make_shared<backend::InMemorySecureStore>();
  std::shared_ptr<backend::PreferencesStore> preferences;
  QString storePath;
};

class KeyBackupFlow : public ::testing::Test, protected testing::QmlScreens {
 protected:
  void SetUp() override {
    testing::ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    http = std::make_shared<shared::HttpClient>(
        shared::TrustedRoots(q(servers.writeCaFile(dir.path().toStdString()))).configuration());
    for (int i = 0; i < 2; ++i) {
      devices[i].preferences =
          std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p%1.json").arg(i)));
      devices[i].storePath = dir.filePath(QStringLiteral("store%1").arg(i));
    }
    startQml();
  }
  void TearDown() override {
    end();
    finishQml();
  }

  // The app started on the device, as the start sequence composes the account's start.
  void launch(Device& device) {
    end();
    backend::AccountGraph::Options options;
    options.homeServer = q(testing::chosenHomeServerUrl(servers));
    options.stores.secureStore = device.secure;
    options.stores.preferences = device.preferences;
    options.storePath = device.storePath;
    std::shared_ptr<backend::AccountGraph> made = backend::AccountGraph::create(std::move(options));
    graph = made.get();
    graph->sessions().setRootCertificates(testing::chosenHomeServerRoots(servers));
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(std::move(made)));
    session = std::make_shared<SessionController>();
    composition =
        std::make_shared<SignInComposition>(SignInComposition::Parts{QUrl(q(testing::chosenHomeServerUrl(servers))),
                                                                     http,
                                                                     {},
                                                                     device.preferences,
                                                                     session,
                                                                     [] { return QStringLiteral("Rechner"); },
                                                                     m_appParts.passkeys,
                                                                     &m_appParts.passwordPrompt});
    StartupOptions startup;
    startup.stores.secureStore = device.secure;
    startup.stores.preferences = device.preferences;
    startup.parts = &m_appParts;
    session->setAccountStart(composeAccountStart(startup, *composition));
    installKeyScreens(session, composition->ownerCheck(), &m_appParts.secureCopy, device.preferences,
                      composition->deviceRegistry(), http);
  }
  // The app ends: its loop stops and its store closes, as when it quits.
  void end() {
    if (graph) {
      runTask(graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()),
              60000);
    }
    graph = nullptr;
    composition.reset();
    session.reset();
    backend::DizBackend::uninstall();
  }
  void signIn() {
    accounts::SignInController& controller = composition->controller();
    ASSERT_TRUE(runTask(controller.signInWithPassword(wilma(), QString::fromLatin1(kPassword)), 120000))
        << controller.errorTextOrEmpty().toStdString();
    ASSERT_TRUE(QTest::qWaitFor([this] { return session->backupChecked() && session->hasSyncedOnce(); }, 120000))
        << "the first sync ran the backup check";
  }
  // The account's name on this run's server.
  static QString wilma() { return q(testing::runAccount("wilma")); }
  void registerAccount() {
    httplib::Client client = testing::chosenHomeserverClient(servers);
    const nlohmann::json body{{"username", wilma().toStdString()},
                              {"password", kPassword},
                              {"auth", {{"type", "m.login.dummy"}}}};
    const httplib::Result result = client.Post("/_matrix/client/v3/register", body.dump(), "application/json");
    ASSERT_TRUE(result && result->status == 200);
  }

  // The account's master signing key as the home server shows it to the account; empty when none.
  std::string masterKey() {
    httplib::Client client = testing::chosenHomeserverClient(servers);
    const std::string user = graph->mirrorService().userId().value_or(QString()).toStdString();
    const nlohmann::json body{{"device_keys", {{user, nlohmann::json::array()}}}};
    const httplib::Headers auth{
        {"Authorization", "Bearer " + graph->mirrorService().accessToken().value_or(QString()).toStdString()}};
    const httplib::Result result = client.Post("/_matrix/client/v3/keys/query", auth, body.dump(), "application/json");
    if (!result || result->status != 200) return {};
    const nlohmann::json answer = nlohmann::json::parse(result->body, nullptr, false);
    if (!answer.is_object() || !answer.contains("master_keys") || !answer["master_keys"].contains(user)) return {};
    return answer["master_keys"][user].value("keys", nlohmann::json::object()).dump();
  }
  // How many room keys the account's backup on the home server holds.
  int backedUpKeys() {
    httplib::Client client = testing::chosenHomeserverClient(servers);
    const httplib::Headers auth{
        {"Authorization", "Bearer " + graph->mirrorService().accessToken().value_or(QString()).toStdString()}};
    const httplib::Result result = client.Get("/_matrix/client/v3/room_keys/version", auth);
    if (!result || result->status != 200) return 0;
    return nlohmann::json::parse(result->body, nullptr, false).value("count", 0);
  }
  // A sets the backup up on its screen's controller and answers the key it showed once.
  QString setUpBackup() {
    keys::KeyBackupController screen;
    runTask(screen.load(), 60000);
    EXPECT_EQ(screen.stateName(), QStringLiteral("none")) << screen.errorText().toStdString();
    QCoro::Task<void> settingUp = screen.setUp();
    keys::RecoveryKeyPresenter* shown = screen.keyPresenter();
    EXPECT_TRUE(QTest::qWaitFor([shown] { return shown->isOpen(); }, 90000)) << screen.errorText().toStdString();
    const QString key = shown->key();
    shown->close();
    runTask(std::move(settingUp), 60000);
    return key;
  }
  // The shown bubbles with their texts, and the one showing this text readable, if any.
  static QStringList shownBubbles(QQuickItem* screen) {
    QStringList shown;
    for (QQuickItem* bubble : findItems(screen, QStringLiteral("messageBubble"))) {
      if (!bubble->isVisible()) continue;
      shown << (bubble->property("isUndecryptable").toBool() ? QStringLiteral("(zu) ") : QString()) +
                   bubble->property("displayText").toString();
    }
    return shown;
  }
  static int lockedBubbles(QQuickItem* screen) {
    int count = 0;
    for (QQuickItem* bubble : findItems(screen, QStringLiteral("messageBubble"))) {
      if (bubble->isVisible() && bubble->property("isUndecryptable").toBool()) ++count;
    }
    return count;
  }
  static bool readable(QQuickItem* screen, const QString& text) {
    for (QQuickItem* bubble : findItems(screen, QStringLiteral("messageBubble"))) {
      if (bubble->isVisible() && !bubble->property("isUndecryptable").toBool() &&
          bubble->property("displayText").toString() == text) {
        return true;
      }
    }
    return false;
  }

  // A passkey of this desktop registered for the account, as the app server keeps it.
  void registerPasskey() {
    appserver::AppState& state = servers.appServer().state();
    const std::string challenge = "key-reset-test-challenge-32bytes";
    const nlohmann::json options{
        {"publicKey",
         {{"challenge", homeserver::base64UrlEncode(challenge)},
          {"rp", {{"id", state.rpId}, {"name", "Vynora"}}},
          {"user", {{"id", homeserver::base64UrlEncode("wilma")}, {"name", "wilma"}, {"displayName", "wilma"}}},
          {"pubKeyCredParams", nlohmann::json::array({{{"type", "public-key"}, {"alg", -7}}})}}}};
    const Json credential = runTask(m_appParts.passkeys->createCredential(Json::parse(options.dump())), 30000);
    const appserver::NewCredential made =
        appserver::checkAttestation(appserver::Json::parse(credential.dump()), challenge, state.rpId, state.origin);
    const std::lock_guard lock(state.mutex);
    state.passkeys.push_back(appserver::StoredPasskey{"@wilma:" + servers.homeserver().serverName(), made.credentialId,
                                                      made.publicKey, made.signCount});
  }

  QTemporaryDir dir;
  testing::LocalServers servers;
  std::shared_ptr<shared::HttpClient> http;
  Device devices[2];
  backend::AccountGraph* graph = nullptr;
  std::shared_ptr<SessionController> session;
  std::shared_ptr<SignInComposition> composition;
};

// The debug protocol's lines about the recovery code, for a failure's message.
QString notesAbout(const QString& topic) {
  QStringList lines;
  for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot()) {
    if (entry.text.contains(topic)) lines << entry.format();
  }
  return lines.join(QLatin1Char('\n'));
}
QString recoveryNotes() { return notesAbout(QStringLiteral("Passwortwiederherstellung")); }

TEST_F(KeyBackupFlow, DeviceASetsUpTheBackupAndDeviceBRestoresItFromTheBannerOn) {
  DIZ_REQUIRE_ACCOUNT_SERVERS_HOMESERVER();
  registerAccount();
  launch(devices[0]);
  signIn();
  EXPECT_TRUE(QTest::qWaitFor([this] { return session->backupNeedsAttention(); }, 60000)) << "no backup yet";
  EXPECT_FALSE(session->backupLockedOnDevice());
  EXPECT_FALSE(keys::KeyBackupStatus::instance().lockedOnDevice());

  // A sets the backup up on its screen and sees the key once.
  QString key;
  {
    keys::KeyBackupController screen;
    runTask(screen.load(), 60000);
    ASSERT_EQ(screen.stateName(), QStringLiteral("none")) << screen.errorText().toStdString();
    QCoro::Task<void> settingUp = screen.setUp();
    keys::RecoveryKeyPresenter* shown = screen.keyPresenter();
    ASSERT_TRUE(QTest::qWaitFor([shown] { return shown->isOpen(); }, 90000)) << screen.errorText().toStdString();
    key = shown->key();
    ASSERT_FALSE(key.isEmpty());
    EXPECT_FALSE(session->backupNeedsAttention()) << "the set-up cleared the prompt";
    shown->close();
    runTask(std::move(settingUp), 60000);
    EXPECT_TRUE(shown->key().isEmpty()) << "the key is gone after the dialog";
    EXPECT_EQ(screen.stateName(), QStringLiteral("ready"));
  }
  end();

  // B signs in to the same account: the backup exists but is not open there.
  launch(devices[1]);
  signIn();
  // The check runs on after the first sync report: its answer comes a moment later.
  EXPECT_TRUE(QTest::qWaitFor([this] { return session->backupLockedOnDevice(); }, 60000));
  EXPECT_TRUE(keys::KeyBackupStatus::instance().lockedOnDevice());
  QQuickItem* banner = showElement("import QtQuick.Layouts\nimport Vynora.Keys",
                                   "ColumnLayout { anchors.fill: parent; OlderMessagesLockedBanner { "
                                   "Layout.fillWidth: true } }",
                                   "olderMessagesLockedBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->isVisible());
  EXPECT_EQ(textOf(findInWindow(m_window, QStringLiteral("olderMessagesLockedText"))),
            QStringLiteral("Ältere Nachrichten bleiben zu, bis du deinen Wiederherstellungs-Code eingibst."));

  // The restore on B's screen with A's key (A's set-up put its key in as the recovery code once).
  const int verifiersBefore = servers.appServer().requestCount("POST", "/_diz/recovery/reset");
  EXPECT_EQ(verifiersBefore, 1);
  keys::KeyBackupController screen;
  runTask(screen.load(), 60000);
  EXPECT_EQ(screen.stateName(), QStringLiteral("locked"));
  QCoro::Task<void> restoring = screen.restore();
  ASSERT_TRUE(screen.prompt()->isOpen());
  screen.prompt()->confirm(key);
  runTask(std::move(restoring), 120000);
  EXPECT_TRUE(screen.errorText().isEmpty()) << screen.errorText().toStdString();
  EXPECT_EQ(screen.stateName(), QStringLiteral("ready"));
  EXPECT_FALSE(session->backupLockedOnDevice());
  EXPECT_TRUE(QTest::qWaitFor([banner] { return !banner->isVisible(); }, 10000)) << "the banner went";
  // The key is the account's recovery code now: its verifier is on the app server.
  EXPECT_EQ(servers.appServer().requestCount("POST", "/_diz/recovery/reset"), verifiersBefore + 1)
      << recoveryNotes().toStdString();
}

TEST_F(KeyBackupFlow, ASwitchToOneCodeThenAPasswordResetWithTheNewCode) {
  DIZ_REQUIRE_ACCOUNT_SERVERS_HOMESERVER();
  registerAccount();
  launch(devices[0]);
  signIn();
  signup::SignUpServices::install(signUpServicesOf(composition->accountServer(), composition, m_appParts));
  // The reset screen as the app builds it, for the account "wilma".
  const auto resetWith = [](const QString& code, const QString& password) {
    auto reset = std::make_unique<signup::ResetPasswordScreenController>();
    reset->setProperty("userName", QStringLiteral("wilma"));
    reset->setProperty("recoveryCode", code);
    reset->setProperty("newPassword", password);
    reset->setProperty("confirmation", password);
    reset->submit();
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return !reset->busy() && (reset->done() || !reset->errorText().isEmpty()); }, 60000));
    return reset;
  };
  // The account has no code the server knows yet.
  EXPECT_FALSE(resetWith(accounts::generateRecoveryCode(), QStringLiteral("Neu12345"))->done());

  keys::UnifiedRecoveryController screen;
  runTask(screen.load(), 60000);
  ASSERT_EQ(screen.phase(), QStringLiteral("intro"));
  runTask(screen.switchToOneCode(), 120000);
  ASSERT_EQ(screen.phase(), QStringLiteral("done")) << screen.errorText().toStdString();
  const QString code = screen.newCodeText();
  ASSERT_TRUE(accounts::isRecoveryCodeText(accounts::normalizeCode(code)));
  EXPECT_TRUE(screen.messagesDone() && screen.accountDone());
  runTask(composition->signOut(), 60000);

  // Signed out, the new code opens a new password.
  const std::unique_ptr<signup::ResetPasswordScreenController> reset = resetWith(code, QStringLiteral("Neu12345"));
  EXPECT_TRUE(reset->done()) << reset->errorText().toStdString();
  accounts::SignInController& controller = composition->controller();
  EXPECT_FALSE(runTask(controller.signInWithPassword(QStringLiteral("wilma"), QString::fromLatin1(kPassword)), 60000));
  EXPECT_TRUE(runTask(controller.signInWithPassword(QStringLiteral("wilma"), QStringLiteral("Neu12345")), 120000))
      << controller.errorTextOrEmpty().toStdString();
}

// A renewal marked for the next sign-in resets the old signing identity with this desktop's
// passkey through the app server and puts a new one in its place, without asking for the password.
TEST_F(KeyBackupFlow, APendingSigningKeyRenewalResetsTheOldIdentityWithThePasskey) {
  DIZ_REQUIRE_ACCOUNT_SERVERS_HOMESERVER();
  registerAccount();
  launch(devices[0]);
  signIn();
  runTask(graph->cryptoService().renewSigningKey(QString::fromLatin1(kPassword)), 60000);
  const std::string before = masterKey();
  ASSERT_FALSE(before.empty()) << "the account has a signing identity";
  registerPasskey();

  devices[0].preferences->setBool(backend::CryptoService::kPendingRenewalKey, true);
  runTask(runPendingSigningKeyRenewal(), 120000);
  EXPECT_FALSE(devices[0].preferences->getBool(backend::CryptoService::kPendingRenewalKey).value_or(false))
      << "the renewal ran: " << notesAbout(QStringLiteral("ignatur")).toStdString();
  EXPECT_EQ(servers.appServer().requestCount("POST", "/_diz/keys/reset/begin"), 1);
  ASSERT_EQ(servers.appServer().requestCount("POST", "/_diz/keys/reset/finish"), 1);
  EXPECT_EQ(servers.appServer().requests("POST", "/_diz/keys/reset/finish").front().headers.count("x-auth-session"),
            1U);
  EXPECT_EQ(servers.appServer().requestCount("POST", "/_diz/keys/reset/social"), 0) << "the passkey was enough";
  const std::string after = masterKey();
  EXPECT_FALSE(after.empty());
  EXPECT_NE(after, before) << "a new identity replaced the old one";
}

// The older messages of an encrypted chat through the app's screens: A writes them after setting
// the backup up; on B the chat shows them locked under its banner, the banner's tap opens the key
// backup screen, the restore with A's key takes the banner away and the chat reads them.
TEST_F(KeyBackupFlow, BsChatReadsTheOlderMessagesAfterTheRestoreFromItsBanner) {
  registerAccount();
  launch(devices[0]);
  signIn();
  const QString key = setUpBackup();
  ASSERT_FALSE(key.isEmpty());
  const bridge::DizSpiegel first = *graph->mirrorService().handle();
  const QString roomId =
      runTask(bridge::nativeCreateRoom(first, QStringLiteral("Vereinskasse"), std::nullopt, true, false, false, false,
                                       {}, QStringLiteral("[]"), std::nullopt, std::nullopt),
              60000);
  const QStringList texts = {QStringLiteral("Kassenbericht liegt im Schrank"),
                             QStringLiteral("Schlüssel beim Hausmeister")};
  for (const QString& text : texts) {
    const nlohmann::json content{{"msgtype", "m.text"}, {"body", text.toStdString()}};
    runTask(bridge::nativeSendEvent(first, roomId, QStringLiteral("m.room.message"), q(content.dump())), 60000);
  }
  ASSERT_TRUE(QTest::qWaitFor([this] { return backedUpKeys() >= 1; }, 60000)) << "the room's key is in the backup";
  end();

  launch(devices[1]);
  signIn();
  ASSERT_TRUE(QTest::qWaitFor([this] { return session->backupLockedOnDevice(); }, 60000));
  RouterSlots inputs;
  inputs.signedIn = [] { return true; };
  inputs.onboardingDone = [] { return true; };
  Router::instance().configure(appRouteTable(), inputs);
  const auto resetRouter = qScopeGuard([this] {
    m_engine.reset();
    Router::instance().reset();
  });
  Router::instance().go(QStringLiteral("/chat/") + QString::fromLatin1(QUrl::toPercentEncoding(roomId)));
  ASSERT_NO_FATAL_FAILURE(showRouterView(720, 900));
  QQuickItem* chat = shownScreen();
  ASSERT_NE(chat, nullptr);
  ASSERT_EQ(chat->objectName(), QStringLiteral("chatScreen"));
  QQuickItem* banner = findItem(chat, QStringLiteral("olderMessagesLockedBanner"));
  ASSERT_NE(banner, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible() && lockedBubbles(chat) == 2; }, 60000))
      << shownBubbles(chat).join(QStringLiteral("; ")).toStdString();
  EXPECT_EQ(textOf(findItem(banner, QStringLiteral("olderMessagesLockedText"))),
            QStringLiteral("Ältere Nachrichten bleiben zu, bis du deinen Wiederherstellungs-Code eingibst."));
  saveShot(m_window, QStringLiteral("chat-older-messages-locked"));

  // The tap opens the key backup screen, whose restore takes A's key.
  click(m_window, banner);
  ASSERT_TRUE(QTest::qWaitFor(
      [] { return Router::instance().stack().constLast().pattern == QStringLiteral("/security/key-backup"); }, 10000));
  QQuickItem* backup = shownScreen();
  ASSERT_NE(backup, nullptr);
  ASSERT_EQ(backup->objectName(), QStringLiteral("keyBackupScreen"));
  QQuickItem* restore = findItem(backup, QStringLiteral("keyBackupRestore"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return restore->isVisible() && restore->isEnabled(); }, 60000));
  click(m_window, restore);
  QQuickItem* field = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        field = findInWindow(m_window, QStringLiteral("keyPromptArea"));
        return field && field->isVisible();
      },
      10000));
  QObject* prompt = backup->findChild<QObject*>(QStringLiteral("keyBackupPromptDialog"));
  ASSERT_NE(prompt, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([prompt] { return prompt->property("opened").toBool(); }));
  ASSERT_TRUE(diz::testing::typeThrough(m_window, field, key));
  saveShot(m_window, QStringLiteral("key-backup-restore-dialog"));
  click(m_window, findInWindow(m_window, QStringLiteral("keyPromptConfirm")));
  ASSERT_TRUE(QTest::qWaitFor([this] { return !session->backupLockedOnDevice(); }, 120000))
      << textOf(findInWindow(m_window, QStringLiteral("keyBackupError"))).toStdString();

  // Back in the chat: no banner, the older messages read.
  ASSERT_TRUE(Router::instance().back());
  chat = shownScreen();
  ASSERT_NE(chat, nullptr);
  ASSERT_EQ(chat->objectName(), QStringLiteral("chatScreen"));
  EXPECT_FALSE(findItem(chat, QStringLiteral("olderMessagesLockedBanner"))->isVisible());
  EXPECT_TRUE(QTest::qWaitFor([&] { return readable(chat, texts[0]) && readable(chat, texts[1]); }, 60000))
      << shownBubbles(chat).join(QStringLiteral("; ")).toStdString();
  saveShot(m_window, QStringLiteral("chat-older-messages-read"));
}

}  // namespace
// A Google-only account renews its signing identity: Google confirms the user again, and the app
// server lets the home server take the new identity without the password she does not have.
TEST_F(KeyBackupFlow, AGoogleOnlyAccountRenewsItsSigningKeyOnceGoogleConfirmedItsUser) {
  DIZ_REQUIRE_ACCOUNT_SERVERS_HOMESERVER();
  // Gina signs in with the Google account the test names on the provider's page.
  diz::testing::ProviderBrowser browser(servers);
  const auto signsInAs = [&browser](const nlohmann::ordered_json& answer) { browser.signsInAs(answer); };
  launch(devices[0]);
  signsInAs({{"status", "new_user"}, {"external", "g-gina"}});
  const accounts::SocialLoginOutcome outcome = runTask(composition->social()->googleSignIn(), 60000);
  ASSERT_TRUE(outcome.isNewUser());
  accounts::AccountApi api(http, QUrl(q(servers.baseUrl())));
  const nlohmann::json registered = runTask(api.socialRegister(
      *outcome.session, QStringLiteral("gina"), accounts::accountResetProof(accounts::generateRecoveryCode())));
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithJwt(q(registered.value("jwt", ""))), 120000))
      << controller.errorTextOrEmpty().toStdString();
  const std::string userId = graph->mirrorService().userId().value_or(QString()).toStdString();
  ASSERT_FALSE(userId.empty());
  // The account's master signing key as the home server shows it; empty when none.
  const auto masterKey = [&] {
    httplib::Client client("127.0.0.1", servers.homeserver().port());
    const nlohmann::json body{{"device_keys", {{userId, nlohmann::json::array()}}}};
    const httplib::Headers auth{
        {"Authorization", "Bearer " + graph->mirrorService().accessToken().value_or(QString()).toStdString()}};
    const httplib::Result result = client.Post("/_matrix/client/v3/keys/query", auth, body.dump(), "application/json");
    if (!result || result->status != 200) return std::string();
    const nlohmann::json answer = nlohmann::json::parse(result->body, nullptr, false);
    if (!answer.is_object() || !answer.contains("master_keys") || !answer["master_keys"].contains(userId))
      return std::string();
    return answer["master_keys"][userId].value("keys", nlohmann::json::object()).dump();
  };
  const std::string before = masterKey();

  signsInAs({{"external", "g-gina"}});
  runTask(graph->cryptoService().renewSigningKey(std::nullopt), 180000);
  EXPECT_EQ(servers.appServer().requestCount("POST", "/_diz/keys/reset/begin"), 1);
  EXPECT_EQ(servers.appServer().requestCount("POST", "/_diz/keys/reset/finish"), 0) << "no passkey on this account";
  EXPECT_EQ(servers.appServer().requestCount("POST", "/_diz/keys/reset/social"), 1);
  const auto begun = servers.appServer().requests("POST", "/_diz/social/google/begin");
  ASSERT_FALSE(begun.empty());
  EXPECT_EQ(nlohmann::json::parse(begun.back().body).value("mode", ""), "reauth");
  ASSERT_FALSE(browser.opened.empty());
  EXPECT_EQ(browser.opened.back().scheme(), QStringLiteral("https"));
  const std::string after = masterKey();
  EXPECT_FALSE(after.empty());
  EXPECT_NE(after, before) << "a new identity replaced the old one";
  for (const log::DebugLogEntry& entry : log::DebugLog::instance().entriesSnapshot()) {
    EXPECT_FALSE(entry.format().contains(QStringLiteral("reauth_"))) << entry.format().toStdString();
  }
}

}  // namespace diz::app
