// The session migration as the app's start composes it (signInAtLaunch, the app's account start,
// its startAccountServices), with the real native library against the local servers over HTTPS.
// An earlier account: its login, a room whose messages a second client encrypted with real
// Megolm sessions (the earlier device kept them pickled with libolm), and its signing identity
// on the server with the seeds cached in the earlier database. A first start without a native
// device session migrates: a new device, the old messages read, the device signed by the old
// identity (another account sees it cross-signed), the progress shown; the next start decides
// nothing; the old files go only once the key backup is ready.

#include "app/app_parts.h"
#include "app/run_startup.h"
#include "app/start/session_controller.h"
#include "app/start/sign_in_composition.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/crypto_service.h"
#include "backend/session/native_session_provider.h"
#include "backend/state/state_cache.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "bridge/operations.h"
#include "fake_homeserver.h"
#include "language_scope.h"
#include "legacy_fixture.h"
#include "local_servers.h"
#include "log/debug_log.h"
#include "native_account.h"
#include "run_task.h"
#include "shared/trusted_roots.h"
#include "test_text.h"
#include "umzug/account_umzug.h"
#include "umzug/check/umzug_controller.h"
#include "umzug/check/umzug_progress_board.h"
#include "umzug/run/umzug_markers.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace diz::app {
namespace {

using nlohmann::json;
using testing::runTask;

constexpr const char* kPassword = "geheim 123";
const std::string kLegacyKey = "alter schlüssel";

class UmzugFlow : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::ensureNativeBridge();
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(legacyDir.isValid());
    qputenv("VYNORA_LEGACY_DB_DIR", legacyDir.path().toUtf8());
    http = std::make_shared<shared::HttpClient>(
        shared::TrustedRoots(q(servers.writeCaFile(dir.path().toStdString()))).configuration());
    preferences = std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("p.json")));
    servers.homeserver().offerLoginTokens(false);
  }
  void TearDown() override {
    if (graph) {
      runTask(graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()));
    }
    composition.reset();
    session.reset();
    backend::DizBackend::uninstall();
    qunsetenv("VYNORA_LEGACY_DB_DIR");
  }

  // One start of the app over the device's stores, as in the start sequence.
  void launch() {
    if (graph)
      runTask(graph->mirrorService().stopAndClear(graph->roomMirror(), graph->accountDataCache(), graph->stateCache()));
    composition.reset();
    session.reset();
    backend::DizBackend::uninstall();
    backend::AccountGraph::Options options;
    options.homeServer = q(servers.baseUrl());
    options.stores.secureStore = secure;
    options.stores.preferences = preferences;
    options.storePath = dir.filePath(QStringLiteral("diz_native_store"));
    std::shared_ptr<backend::AccountGraph> made = backend::AccountGraph::create(std::move(options));
    graph = made.get();
    graph->sessions().setRootCertificates({q(servers.caPem())});
    backend::DizBackend::install(std::make_unique<backend::DizBackend>(std::move(made)));
    session = std::make_shared<SessionController>();
    composition =
        std::make_shared<SignInComposition>(SignInComposition::Parts{QUrl(q(servers.baseUrl())),
                                                                     http,
                                                                     {},
                                                                     preferences,
                                                                     session,
                                                                     [] { return QStringLiteral("Testrechner"); },
                                                                     parts.passkeys,
                                                                     &parts.passwordPrompt});
    StartupOptions startup;
    startup.stores.secureStore = secure;
    startup.stores.preferences = preferences;
    startup.parts = &parts;
    session->setAccountStart(composeAccountStart(startup, *composition));
    runTask(signInAtLaunch(session, {}, {}), 60000);
  }

  httplib::Client client() { return httplib::Client("127.0.0.1", servers.homeserver().port()); }
  json call(const std::string& method, const std::string& path, const std::string& token, const json& body) {
    httplib::Client c("127.0.0.1", servers.homeserver().port());
    const httplib::Headers headers{{"Authorization", "Bearer " + token}};
    const std::string text = body.is_null() ? std::string() : body.dump();
    httplib::Result answer = method == "PUT"    ? c.Put(path, headers, text, "application/json")
                             : method == "POST" ? c.Post(path, headers, text, "application/json")
                                                : c.Get(path, headers);
    if (!answer || answer->status != 200) {
      throw std::runtime_error(method + " " + path + ": " + (answer ? answer->body : std::string("no answer")));
    }
    return json::parse(answer->body);
  }
  json registered(const std::string& localpart) {
    const json body{{"username", localpart}, {"password", kPassword}, {"auth", {{"type", "m.login.dummy"}}}};
    httplib::Client c("127.0.0.1", servers.homeserver().port());
    const httplib::Result result = c.Post("/_matrix/client/v3/register", body.dump(), "application/json");
    if (!result || result->status != 200) throw std::runtime_error("registration failed");
    return json::parse(result->body);
  }
  bool noted(const QString& text) const {
    for (const log::DebugLogEntry& e : log::DebugLog::instance().entriesSnapshot())
      if (e.text == text) return true;
    return false;
  }
  bool notedStart(const QString& start) const {
    for (const log::DebugLogEntry& e : log::DebugLog::instance().entriesSnapshot())
      if (e.text.startsWith(start)) return true;
    return false;
  }
  // The debug log, one entry a line, for a failure's message.
  static std::string logText() {
    QStringList lines;
    for (const log::DebugLogEntry& e : log::DebugLog::instance().entriesSnapshot()) lines << e.format();
    return lines.join(QLatin1Char('\n')).toStdString();
  }
  QString legacyFile() const { return legacyDir.filePath(QStringLiteral("diz_messenger_db.db")); }

  // The earlier account's identity on the server, made from seeds as the earlier version did.
  struct Identity {
    std::string master, selfSigning, userSigning;
  };
  Identity uploadIdentity(const std::string& userId, const std::string& token) {
    Identity seeds{testing::legacySigningSeed(), testing::legacySigningSeed(), testing::legacySigningSeed()};
    const std::string masterPub = testing::legacySigningPublicKey(seeds.master);
    const auto key = [&](const char* usage, const std::string& seed) {
      const std::string pub = testing::legacySigningPublicKey(seed);
      return json{{"user_id", userId}, {"usage", {usage}}, {"keys", {{"ed25519:" + pub, pub}}}};
    };
    const auto signedBy = [&](json object) {
      const std::string signature = testing::legacySign(seeds.master, object.dump());
      object["signatures"] = {{userId, {{"ed25519:" + masterPub, signature}}}};
      return object;
    };
    call("POST", "/_matrix/client/v3/keys/device_signing/upload", token,
         json{{"master_key", key("master", seeds.master)},
              {"self_signing_key", signedBy(key("self_signing", seeds.selfSigning))},
              {"user_signing_key", signedBy(key("user_signing", seeds.userSigning))}});
    return seeds;
  }

  // The earlier account Ada: a room with Bob whose two messages came in a Megolm session the
  // earlier device kept, her identity on the server and its seeds in the earlier database, her
  // login there; the database's key in the secure store.
  struct Earlier {
    json ada;
    std::string adaId, adaToken, roomId, sessionId;
    bridge::DizSpiegel bobMirror;
  };
  Earlier makeEarlierAccount() {
    const json ada = registered("ada");
    const json bob = registered("bob");
    const std::string adaId = ada["user_id"], adaToken = ada["access_token"];
    const std::string bobId = bob["user_id"], bobToken = bob["access_token"];

    // Bob's client publishes its device keys with its first sync.
    const bridge::DizSpiegel bobMirror = runTask(bridge::openMirrorAfterLogin(
        q(servers.baseUrl()), QString(), QString(), QString(), {q(servers.caPem())}, bobStore.path(),
        std::optional<QString>(testing::randomStoreKey()), q(bobId), q(bob["device_id"]), q(bobToken)));
    runTask(bridge::nativeCatchUp(bobMirror, std::nullopt, 0), 60000);
    const json keys =
        call("POST", "/_matrix/client/v3/keys/query", bobToken, {{"device_keys", {{bobId, json::array()}}}});
    const std::string bobDevice = bob["device_id"];
    const std::string bobCurve = keys["device_keys"][bobId][bobDevice]["keys"]["curve25519:" + bobDevice];
    if (bobCurve.empty()) throw std::runtime_error("Bob's device keys are not on the server");

    // An encrypted room of both, with two messages of a Megolm session the earlier device received.
    const json created = call(
        "POST", "/_matrix/client/v3/createRoom", bobToken,
        {{"invite", {adaId}},
         {"initial_state",
          {{{"type", "m.room.encryption"}, {"state_key", ""}, {"content", {{"algorithm", "m.megolm.v1.aes-sha2"}}}}}}});
    const std::string roomId = created["room_id"];
    call("POST", "/_matrix/client/v3/join/" + roomId, adaToken, json::object());
    testing::LegacyMegolm megolm(adaId);
    for (int i = 1; i <= 2; ++i) {
      const json plain = {{"type", "m.room.message"},
                          {"room_id", roomId},
                          {"content", {{"msgtype", "m.text"}, {"body", "alte Nachricht " + std::to_string(i)}}}};
      call("PUT", "/_matrix/client/v3/rooms/" + roomId + "/send/m.room.encrypted/alt" + std::to_string(i), bobToken,
           {{"algorithm", "m.megolm.v1.aes-sha2"},
            {"sender_key", bobCurve},
            {"device_id", bobDevice},
            {"session_id", megolm.sessionId()},
            {"ciphertext", megolm.encrypt(plain.dump())}});
    }
    const Identity seeds = uploadIdentity(adaId, adaToken);

    // The earlier database: its login, the session and the cached seeds.
    {
      testing::LegacyDatabaseFixture db(legacyFile().toStdString(), kLegacyKey);
      db.setClient({{"token", adaToken},
                    {"user_id", adaId},
                    {"homeserver_url", servers.baseUrl()},
                    {"device_id", ada["device_id"]}});
      db.addRooms(1);
      db.addSession(roomId, megolm.sessionId(), megolm.inboundPickle(), bobCurve);
      db.addSecret("m.cross_signing.master", seeds.master);
      db.addSecret("m.cross_signing.self_signing", seeds.selfSigning);
      db.addSecret("m.cross_signing.user_signing", seeds.userSigning);
    }
    runTask(secure->write(QStringLiteral("diz_db_encryption_key"), q(kLegacyKey)));
    return Earlier{ada, adaId, adaToken, roomId, megolm.sessionId(), bobMirror};
  }

  // The old messages of the room as this device's native store reads them.
  QStringList oldBodies(const std::string& roomId) {
    backend::MirrorService& mirror = graph->mirrorService();
    runTask(bridge::nativeOpenTimeline(*mirror.handle(), q(roomId)));
    QStringList bodies;
    (void)QTest::qWaitFor(
        [&] {
          const bridge::TimelinePage page = runTask(bridge::nativeLoadOlder(*mirror.handle(), q(roomId), 30));
          for (const bridge::EventRecord& e : page.events)
            if (!e.undecryptable && e.body.startsWith(s("alte Nachricht"))) bodies << e.body;
          bodies.removeDuplicates();
          return bodies.size() == 2;
        },
        60000);
    return bodies;
  }

  QTemporaryDir dir;
  QTemporaryDir legacyDir;
  QTemporaryDir bobStore;
  testing::LocalServers servers;
  AppParts parts;
  std::shared_ptr<shared::HttpClient> http;
  std::shared_ptr<backend::InMemorySecureStore> secure = std::make_shared<backend::InMemorySecureStore>();
  std::shared_ptr<backend::PreferencesStore> preferences;
  backend::AccountGraph* graph = nullptr;
  std::shared_ptr<SessionController> session;
  std::shared_ptr<SignInComposition> composition;
};

TEST_F(UmzugFlow, AFirstStartWithoutANativeDeviceMovesTheEarlierAccount) {
  const testing::LanguageScope german(ui::AppLanguage::german);
  const Earlier earlier = makeEarlierAccount();
  const json& ada = earlier.ada;
  const std::string& adaId = earlier.adaId;
  const std::string& roomId = earlier.roomId;
  const bridge::DizSpiegel bobMirror = earlier.bobMirror;
  log::DebugLog::instance().clear();

  QStringList phases;
  umzug::UmzugProgressBoard& board = umzug::UmzugProgressBoard::instance();
  // Followed only while this test runs: the board outlives it.
  QObject follower;
  QObject::connect(&board, &umzug::UmzugProgressBoard::changed, &follower,
                   [&phases, &board] { phases << board.phase() + s(":") + board.text(); });

  launch();
  ASSERT_TRUE(graph->mirrorService().nativeSessionActive()) << "the earlier login starts the account";
  ASSERT_TRUE(QTest::qWaitFor([&] { return noted(QString::fromUtf8("Umzug fertig — 1 von 1 Sitzungen")); }, 120000))
      << "the automatic migration ended well:\n"
      << logText();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !board.shown(); }, 20000));
  // After the run the old store is counted again (on a worker thread) and the count kept.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return runTask(secure->read(backend::MirrorService::kMigratedSessionsKey)) == s("1"); }, 60000))
      << logText();
  EXPECT_TRUE(phases.contains(QString::fromUtf8("laeuft:Deine Nachrichtenschlüssel werden gesichtet …")))
      << phases.join(s(" | ")).toStdString();
  EXPECT_TRUE(phases.contains(s("fertig:Fertig.")));
  EXPECT_TRUE(notedStart(QString::fromUtf8("Umzug: signiert, gelesen 1, angekommen 1")));

  // A new device of the old account runs the client.
  backend::MirrorService& mirror = graph->mirrorService();
  ASSERT_TRUE(mirror.handle());
  const std::optional<QString> device = runTask(mirror.currentNativeDeviceId());
  ASSERT_TRUE(device);
  EXPECT_NE(*device, q(ada["device_id"]));
  EXPECT_EQ(mirror.userId(), q(adaId));
  EXPECT_TRUE(runTask(secure->read(backend::MirrorService::kDeviceSessionKey)).has_value());
  EXPECT_EQ(runTask(secure->read(backend::MirrorService::kMigrationCompleteKey)), s("1"));
  EXPECT_EQ(runTask(secure->read(backend::MirrorService::kMigratedSessionsKey)), s("1"));
  EXPECT_EQ(preferences->getStringList(umzug::UmzugMarkers::kKey), QStringList{q(earlier.sessionId)});

  // The old encrypted messages are read with the moved session.
  const QStringList bodies = oldBodies(roomId);
  ASSERT_EQ(bodies.size(), 2) << bodies.join(s(", ")).toStdString();

  // Another account sees the new device cross-signed by the old identity.
  runTask(bridge::nativeCatchUp(bobMirror, std::nullopt, 0), 60000);
  const std::optional<bridge::VaultPeerCheck> trust =
      runTask(bridge::nativeCheckVaultPeer(bobMirror, q(adaId), *device), 60000);
  ASSERT_TRUE(trust) << "signed by the identity Bob knows for Ada";
  EXPECT_TRUE(trust->isSigned);

  // The old database stays while the key backup is not ready.
  EXPECT_TRUE(QFile::exists(legacyFile()));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return notedStart(QString::fromUtf8("Altbestand bleibt — keine Schlüsselsicherung (none)")); }, 60000));

  // The next start decides nothing; with a ready backup, the old files go.
  launch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->mirrorService().handle().has_value(); }, 60000));
  umzug::UmzugController* umzug = umzug::accountUmzug(*graph);
  ASSERT_NE(umzug, nullptr) << "the app's start composed the migration";
  log::DebugLog::instance().clear();
  runTask(umzug->runMigrationCheck(true), 60000);
  EXPECT_TRUE(noted(QString::fromUtf8("Umzug: nichts zu tun — Schlüssel sind vollständig")));
  EXPECT_TRUE(QFile::exists(legacyFile()));
  runTask(graph->cryptoService().renewBackup(std::nullopt), 120000);
  ASSERT_EQ(runTask(graph->cryptoService().backupState(), 60000), backend::DizBackupState::ready);
  runTask(umzug->runMigrationCheck(true), 60000);
  EXPECT_FALSE(QFile::exists(legacyFile())) << "gone once the backup is ready";
  EXPECT_TRUE(notedStart(QString::fromUtf8("Altbestand geräumt — DB true")));
  EXPECT_TRUE(runTask(secure->read(QStringLiteral("diz_db_encryption_key"))).has_value()) << "the key stays";
}

// The whole road of a sign-out after the migration: the earlier login ends with it (at the
// server, and marked so that the next start does not sign it in again), the moved-sessions list
// goes with the account; after a fresh sign-in the old keys move again, and the old database,
// their only copy until then, goes only once they are in the native store and the key backup.
TEST_F(UmzugFlow, ASignOutEndsTheEarlierLoginAndNoOldKeyIsLost) {
  const testing::LanguageScope german(ui::AppLanguage::german);
  const Earlier earlier = makeEarlierAccount();
  launch();
  ASSERT_TRUE(QTest::qWaitFor([&] { return noted(QString::fromUtf8("Umzug fertig — 1 von 1 Sitzungen")); }, 120000))
      << logText();
  ASSERT_EQ(preferences->getStringList(umzug::UmzugMarkers::kKey), QStringList{q(earlier.sessionId)});

  runTask(composition->signOut(), 120000);
  EXPECT_FALSE(preferences->getStringList(umzug::UmzugMarkers::kKey).has_value())
      << "the moved-sessions list is the account's";
  const httplib::Result whoami = client().Get("/_matrix/client/v3/account/whoami",
                                              httplib::Headers{{"Authorization", "Bearer " + earlier.adaToken}});
  ASSERT_TRUE(whoami);
  EXPECT_EQ(whoami->status, 401) << "the earlier login's token ended at the server: " << whoami->body;
  EXPECT_TRUE(QFile::exists(legacyFile())) << "the old keys' only copy";

  // The next start signs nobody in; the old login does not come back.
  launch();
  EXPECT_FALSE(graph->mirrorService().nativeSessionActive()) << logText();
  EXPECT_FALSE(graph->mirrorService().handle().has_value());
  EXPECT_TRUE(QFile::exists(legacyFile()));

  // Ada signs in afresh: her old keys move into the new device again.
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(QStringLiteral("ada"), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([&] { return graph->mirrorService().handle().has_value(); }, 60000));
  umzug::UmzugController* umzug = umzug::accountUmzug(*graph);
  ASSERT_NE(umzug, nullptr);
  log::DebugLog::instance().clear();
  runTask(umzug->runMigrationCheck(true), 60000);
  EXPECT_TRUE(noted(QString::fromUtf8("Umzug fertig — 1 von 1 Sitzungen"))) << logText();
  EXPECT_EQ(preferences->getStringList(umzug::UmzugMarkers::kKey), QStringList{q(earlier.sessionId)});
  EXPECT_EQ(oldBodies(earlier.roomId).size(), 2) << "the old messages are readable on the new device";
  EXPECT_TRUE(QFile::exists(legacyFile())) << "no backup yet";
  ASSERT_TRUE(umzug->keptReason().has_value());
  EXPECT_TRUE(umzug->keptReason()->text.contains(QString::fromUtf8("Schlüsselsicherung")));

  runTask(graph->cryptoService().renewBackup(std::nullopt), 120000);
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return runTask(graph->cryptoService().backupState(), 60000) == backend::DizBackupState::ready; }, 60000));
  runTask(umzug->runMigrationCheck(true), 60000);
  EXPECT_FALSE(QFile::exists(legacyFile())) << "every old key is in the native store and the backup";
  EXPECT_FALSE(umzug->keptReason().has_value());
}

}  // namespace
}  // namespace diz::app
