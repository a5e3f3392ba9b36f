// The key backup screen's controller on the scriptable native double: its parts per backup
// state, stored code and marker, the renewal's typed word, a restore through its dialog, a set-up
// whose key is shown once and hidden when the app leaves the foreground; the recovery code store's
// stale-copy rule; and the screen offscreen without a QML warning.

#include "native_test_env.h"

#include "accounts/devices/device_registry.h"
#include "accounts/recovery/recovery_code.h"
#include "accounts/recovery/recovery_code_store.h"
#include "backend/base/json.h"
#include "backend/services/crypto_service.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "bridge/operations.h"
#include "keys/devices_controller.h"
#include "keys/key_backup_controller.h"
#include "keys/key_backup_services.h"
#include "keys/key_backup_status.h"
#include "keys/recovery_prompt_controller.h"
#include "keys/unified_recovery_controller.h"
#include "shared/http_client.h"

#include <QSslConfiguration>
#include <QTemporaryDir>

#include <httplib.h>

#include <atomic>
#include <thread>
#include "language_scope.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shots.h"
#include "wire_test_util.h"

#include <QSignalSpy>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace diz::keys {
namespace {

using backend::testing::callCountOf;
using backend::testing::callsOf;
using backend::testing::nativeError;
using backend::testing::okText;
using backend::testing::okUnit;
using backend::testing::textAfterHandle;
using bridge::DizSicherungsStand;
using testing::runTask;

const QString kUser = QStringLiteral("@a:hs");
// The key okSetup hands out as newly made, and the one typed in the restore test.
const QString kKey = QStringLiteral("EsTb 8xQz 4mNp 2LkJ hGfD sA9w vBcX yZ3r tU6e");

// The okUnit frame followed by the encoded value. The parameter types fix what encodeAll gets:
// okCount(3) encodes a quint32, not an int.
QByteArray okState(DizSicherungsStand state) { return okUnit() + bridge::testing::encodeAll(state); }
QByteArray okBool(bool value) { return okUnit() + bridge::testing::encodeAll(value); }
QByteArray okCount(quint32 count) { return okUnit() + bridge::testing::encodeAll(count); }
QByteArray okSetup() { return okUnit() + bridge::testing::encodeAll(bridge::BackupSetupResult{kKey, std::nullopt}); }

// Account data in a map, as the store keeps it.
struct AccountDataMap {
  std::map<QString, Json> entries;

  // The three functions point back into this map, so it must outlive every store made from them.
  // Read, load and write work on the same entries; a write is seen by the next read, and a test
  // can prepare or check entries directly.
  accounts::AccountDataAccess access() {
    accounts::AccountDataAccess made;
    made.read = [this](const QString& type) -> std::optional<Json> {
      // A missing type gives nullopt, which differs from an entry with empty content.
      const auto it = entries.find(type);
      if (it == entries.end()) return std::nullopt;
      return it->second;
    };
    made.load = [this](QString type) -> QCoro::Task<std::optional<Json>> {
      const auto it = entries.find(type);
      if (it == entries.end()) co_return std::nullopt;
      co_return std::as_const(it->second);
    };
    made.write = [this](QString type, Json content) -> QCoro::Task<void> {
      // The content is replaced as a whole, not merged, so keys the new content lacks are gone
      // afterwards.
      entries[type] = std::move(content);
      co_return;
    };
    return made;
  }
};

// The controllers under test take what they need from KeyBackupServices, which SetUp fills with
// functions that point into this fixture. Those functions read handle, secure, token, registry,
// port and now when they are called, so a test can change these members after SetUp and the next
// call sees the new value.
class KeyBackupScreenTest : public backend::testing::NativeTest, protected testing::QmlScreens {
 protected:
  void SetUp() override {
    NativeTest::SetUp();
    // The tests compare German wording, so the language is set before any controller makes a text.
    german = std::make_unique<testing::LanguageScope>(ui::AppLanguage::german);
    handle = backend::testing::openMirror();
    // The mirror is fetched through the function on each use, so a test that opens a new one need
    // not rebuild the service.
    crypto = std::make_unique<backend::CryptoService>(
        backend::CryptoService::Functions{{}, [this] { return handle; }, {}, {}});
    KeyBackupServices services;
    services.crypto = [this] { return crypto.get(); };
    services.codes = [this] { return codes(); };
    services.clearBackupPrompt = [this] { ++promptsCleared; };
    // A coroutine lambda keeps its captures in the closure, not in the coroutine's frame. The
    // installed function must therefore live as long as a task made from it still runs.
    services.canAuthenticate = [this]() -> QCoro::Task<bool> { co_return ownerCheckable; };
    services.authenticate = [this](QString reason) -> QCoro::Task<bool> {
      // The reason is recorded before the result is given, so an empty list proves that no owner
      // check was asked for.
      ownerReasons << reason;
      co_return ownerPasses;
    };
    // Copied here, unlike the members read through functions: replacing the fixture's pointer
    // later would not reach the installed services.
    services.preferences = preferences;
    services.now = [this] { return now; };
    services.devices = [this] { return registry; };
    services.copySecret = [this](QString secret) -> QCoro::Task<void> {
      copied << secret;
      co_return;
    };
    KeyBackupServices::install(std::move(services));
  }
  void TearDown() override {
    // Taken out first, because the installed functions point into the fixture, which is about to
    // go.
    KeyBackupServices::uninstall();
    NativeTest::TearDown();
  }
  // Makes a new store on each call. What the stores keep lies in secure and accountData, so a code
  // written through one is found by the next.
  accounts::RecoveryCodeStore codes() {
    accounts::RecoveryCodeStore::Parts parts;
    parts.ownUserId = [] { return std::optional<QString>(kUser); };
    parts.accessToken = [this] { return token; };
    parts.secureStore = [this]() -> std::shared_ptr<backend::SecureStore> { return secure; };
    parts.accountData = accountData.access();
    parts.now = [this] { return now; };
    parts.server = [this] {
      // The address is put together when asked for. SetUp runs while port is still 0, and a later
      // serveVerifier is picked up all the same.
      return accounts::AccountServer{QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port)), {}, http};
    };
    return accounts::RecoveryCodeStore(std::move(parts));
  }
  // Writes the record as given, so a test can also store one that is not valid JSON. The entry's
  // name must match the one the code store looks under.
  void storeCode(const QString& record) {
    runTask(secure->write(QStringLiteral("diz_recovery_code_") + kUser, record));
  }
  void play(const std::vector<std::pair<int, QByteArray>>& scripts) {
    for (const auto& [op, frame] : scripts) backend::testing::theDouble().script(op, frame);
  }
  // A load: backup state, signing identity.
  void scriptLoad(DizSicherungsStand state, bool onServer = false) {
    backend::testing::theDouble().script(84, okState(state));
    // Only a backup that is missing here raises the question whether the server has one: the
    // answer false leads to "none", true to "locked". For eingerichtet, onServer is ignored.
    if (state == DizSicherungsStand::fehlt) backend::testing::theDouble().script(78, okBool(onServer));
    backend::testing::theDouble().script(79, okText(QStringLiteral("ok")));
  }

  // The app server's verifier endpoint on loopback: each answer's status in turn, then 200.
  void serveVerifier(std::vector<int> statuses) {
    // The statuses are in place before the server thread starts, since its handler reads them.
    answers = std::move(statuses);
    server.Post("/_diz/recovery/reset", [this](const httplib::Request& request, httplib::Response& response) {
      verifierBodies.push_back(request.body);
      // The body is recorded before the index is taken, so the first request has index 0. With
      // {500} it gets 500 and the second, index 1, gets 200. Refused requests are recorded too.
      const std::size_t index = verifierBodies.size() - 1;
      response.status = index < answers.size() ? answers[index] : 200;
      response.set_content("{}", "application/json");
    });
    // Binding before the thread starts makes the port known at once; listening then goes on in the
    // thread.
    port = server.bind_to_any_port("127.0.0.1");
    serving = std::thread([this] { server.listen_after_bind(); });
    while (!server.is_running()) std::this_thread::yield();
  }
  ~KeyBackupScreenTest() override {
    server.stop();
    // Destroying a thread that is still joinable ends the process, and the handler writes to
    // members of this fixture, so the thread must be over before they go.
    if (serving.joinable()) serving.join();
  }

  httplib::Server server;
  std::thread serving;
  // 0 until serveVerifier has bound a port.
  int port = 0;
  std::vector<int> answers;
  std::vector<std::string> verifierBodies;
  std::shared_ptr<shared::HttpClient> http =
      std::make_shared<shared::HttpClient>(QSslConfiguration::defaultConfiguration());
  std::optional<bridge::DizSpiegel> handle;
  std::unique_ptr<testing::LanguageScope> german;
  std::unique_ptr<backend::CryptoService> crypto;
  std::shared_ptr<backend::InMemorySecureStore> secure = std::make_shared<backend::InMemorySecureStore>();
  AccountDataMap accountData;
  // A fixed time, so that stored stamps can be compared exactly.
  QDateTime now = QDateTime::fromMSecsSinceEpoch(1766000000000, Qt::UTC);
  // Declared before preferences, whose file path is built from it: members are initialised in the
  // order of their declaration.
  QTemporaryDir folder;
  std::shared_ptr<backend::PreferencesStore> preferences =
      std::make_shared<backend::PreferencesStore>(folder.filePath(QStringLiteral("prefs.json")));
  // Empty by default, as without a sign-in. Tests that reach the verifier endpoint set it first.
  std::optional<QString> token;
  // Null until a test sets it; the devices tests build it once the install id is stored.
  std::shared_ptr<accounts::DeviceRegistry> registry;
  int promptsCleared = 0;
  // Whether an owner check is possible at all, as opposed to ownerPasses, which is its outcome.
  bool ownerCheckable = true;
  bool ownerPasses = true;
  QStringList ownerReasons;
  QStringList copied;
};

TEST_F(KeyBackupScreenTest, ThePartsFollowTheStateTheStoredCodeAndTheMarker) {
  // The line about an unknown key goes with a ready backup unless both the stored code and the
  // marker are there; either one alone is not enough. Without a ready backup it stays away.
  struct Case {
    const char* name;
    DizSicherungsStand state;
    bool onServer;
    bool storedCode;
    bool marker;
    const char* stateName;
    const char* statusText;
    bool keyUnknownLine;
  };
  const Case cases[] = {
      {"none", DizSicherungsStand::fehlt, false, false, false, "none", "Keine Schlüsselsicherung eingerichtet", false},
      {"locked", DizSicherungsStand::fehlt, true, false, false, "locked",
       "Sicherung vorhanden — auf diesem Gerät noch nicht vollständig", false},
      {"ready without a code", DizSicherungsStand::eingerichtet, false, false, true, "ready",
       "Schlüsselsicherung ist aktiv", true},
      {"ready, code without marker", DizSicherungsStand::eingerichtet, false, true, false, "ready",
       "Schlüsselsicherung ist aktiv", true},
      {"ready, code and marker", DizSicherungsStand::eingerichtet, false, true, true, "ready",
       "Schlüsselsicherung ist aktiv", false},
  };
  for (const Case& c : cases) {
    resetEnvironment();
    // Opened after the reset, so that the crypto service hands out a mirror that belongs to this
    // case.
    handle = backend::testing::openMirror();
    // A new store and emptied account data keep the code and marker of one case out of the next.
    secure = std::make_shared<backend::InMemorySecureStore>();
    accountData.entries.clear();
    if (c.storedCode) storeCode(QStringLiteral(R"({"code":"ABCD-EFGH","stand":1})"));
    if (c.marker) accountData.entries[accounts::RecoveryCodeStore::kMarkerType] = Json{{"v", 1}};
    scriptLoad(c.state, c.onServer);
    KeyBackupController controller;
    runTask(controller.load());
    EXPECT_FALSE(controller.loading()) << c.name;
    EXPECT_EQ(controller.stateName(), QString::fromUtf8(c.stateName)) << c.name;
    EXPECT_EQ(controller.statusText(), QString::fromUtf8(c.statusText)) << c.name;
    EXPECT_EQ(controller.ready(), c.state == DizSicherungsStand::eingerichtet) << c.name;
    EXPECT_EQ(controller.hasStoredCode(), c.storedCode) << c.name;
    EXPECT_EQ(controller.showsKeyUnknownLine(), c.keyUnknownLine) << c.name;
    EXPECT_TRUE(controller.errorText().isEmpty()) << c.name;
  }
}

TEST_F(KeyBackupScreenTest, AStateThatCannotBeLearnedShowsTheErrorAndKeepsTheFields) {
  // The first answer says that no backup is open here, and the second question, whether the server
  // has one, fails. The state can then not be told apart as "none" or "locked".
  play({{84, okState(DizSicherungsStand::fehlt)}, {78, nativeError(QStringLiteral("Netz weg"))}});
  KeyBackupController controller;
  runTask(controller.load());
  EXPECT_FALSE(controller.loading());
  EXPECT_FALSE(controller.errorText().isEmpty());
  EXPECT_EQ(counter(QStringLiteral("sicherung:status")).fallbackCalls, 1);
  // A new controller starts at "none", and the failed load leaves it there.
  EXPECT_EQ(controller.stateName(), QStringLiteral("none"));
}

TEST(KeyBackupRenewalWord, OnlyTheWordInAnyCaseWithBlanksAround) {
  const std::pair<const char*, bool> cases[] = {
      {"ERNEUERN", true},   {"erneuern ", true}, {"  Erneuern", true},
      {"erneuern!", false}, {"", false},         {"ERNEUERT", false},
  };
  for (const auto& [typed, expected] : cases) {
    EXPECT_EQ(KeyBackupController::isRenewalWord(QString::fromUtf8(typed)), expected) << typed;
  }
}

TEST_F(KeyBackupScreenTest, ARestoreAsksForTheKeyOpensTheBackupAndClearsThePrompts) {
  KeyBackupController controller;
  // The call runs up to the open dialog and waits there. The test must answer the dialog before it
  // awaits the task, or runTask would wait for an answer that cannot come.
  QCoro::Task<void> running = controller.restore();
  ASSERT_TRUE(controller.prompt()->isOpen());
  EXPECT_EQ(controller.prompt()->title(), QStringLiteral("Sicherung wiederherstellen"));
  EXPECT_TRUE(controller.prompt()->multiLine());
  // A wrong key first: the error box, the prompts stay.
  play({{83, nativeError(QStringLiteral("Schlüssel passt nicht"))}});
  // The core's answer is scripted before this line because confirming lets the restore go on to
  // its call.
  controller.prompt()->confirm(QStringLiteral("falsch"));
  runTask(std::move(running));
  EXPECT_FALSE(controller.errorText().isEmpty());
  EXPECT_EQ(promptsCleared, 0);
  EXPECT_EQ(counter(QStringLiteral("sicherung:wiederherstellen")).fallbackCalls, 1);

  QCoro::Task<void> again = controller.restore();
  // The answers for the restore itself; scriptLoad adds those from which the state becomes "ready"
  // afterwards.
  play({{83, okCount(3)}, {88, okUnit()}, {79, okText(QStringLiteral("ok"))}});
  scriptLoad(DizSicherungsStand::eingerichtet);
  // Typed with a leading blank; the check on the call below shows that the core gets the key
  // without it.
  controller.prompt()->confirm(QStringLiteral(" ") + kKey);
  runTask(std::move(again));
  EXPECT_EQ(textAfterHandle(callsOf(83).last()), kKey);
  // Holds the failed and the successful attempt, so an unchanged count after the dismissed dialog
  // proves that no further call was made.
  const int restoreCalls = callCountOf(83);
  EXPECT_EQ(promptsCleared, 1);
  EXPECT_TRUE(controller.errorText().isEmpty());
  EXPECT_EQ(controller.stateName(), QStringLiteral("ready"));

  // A dismissed dialog does nothing.
  QCoro::Task<void> dismissed = controller.restore();
  controller.prompt()->dismiss();
  runTask(std::move(dismissed));
  EXPECT_EQ(callCountOf(83), restoreCalls);
}

TEST_F(KeyBackupScreenTest, ASetUpShowsTheNewKeyOnceAndHidesItForGoodInTheBackground) {
  scriptLoad(DizSicherungsStand::fehlt);
  KeyBackupController controller;
  runTask(controller.load());
  play({{80, okSetup()}});
  // The set-up makes the key, shows it and then waits until the presenter is closed, so the task
  // is awaited only at the end.
  QCoro::Task<void> running = controller.setUp();
  RecoveryKeyPresenter* presenter = controller.keyPresenter();
  ASSERT_TRUE(QTest::qWaitFor([presenter] { return presenter->isOpen(); }, 20000));
  EXPECT_EQ(presenter->key(), kKey);
  // The prompts are cleared as soon as the key exists, not when its dialog is closed.
  EXPECT_EQ(promptsCleared, 1);
  controller.copyNewKey();
  EXPECT_EQ(copied, QStringList{kKey});
  // Hiding also empties the key, so coming back to the foreground has nothing left to show.
  presenter->onApplicationState(Qt::ApplicationInactive);
  EXPECT_TRUE(presenter->isHidden());
  EXPECT_TRUE(presenter->key().isEmpty());
  presenter->onApplicationState(Qt::ApplicationActive);
  EXPECT_TRUE(presenter->isHidden()) << "nothing sets hidden back";
  controller.copyNewKey();
  EXPECT_EQ(copied.size(), 1) << "a hidden key is not copied";
  // Scripted before the close, which lets the set-up run on and learn the state anew.
  scriptLoad(DizSicherungsStand::eingerichtet);
  presenter->close();
  runTask(std::move(running));
  EXPECT_FALSE(presenter->isOpen());
  EXPECT_EQ(controller.stateName(), QStringLiteral("ready"));
}

TEST_F(KeyBackupScreenTest, TheRenewalWithoutAnOwnerCheckNeedsTheTypedWord) {
  scriptLoad(DizSicherungsStand::eingerichtet);
  KeyBackupController controller;
  runTask(controller.load());
  // With no owner check possible, the renewal asks for a typed word instead, so ownerReasons must
  // stay empty. The setting works after the load because the service reads it when called.
  ownerCheckable = false;
  QCoro::Task<void> running = controller.renew();
  ASSERT_TRUE(controller.prompt()->isOpen());
  EXPECT_EQ(controller.prompt()->title(), QStringLiteral("Neuen Schlüssel erzeugen?"));
  controller.prompt()->confirm();
  // Both questions use the same prompt object, so the changed title is the sign that the second
  // one is up. Confirming earlier would answer the wrong question.
  ASSERT_TRUE(QTest::qWaitFor([&] { return controller.prompt()->title() == QStringLiteral("Bitte bestätigen"); }));
  controller.prompt()->confirm(QStringLiteral("erneuern!"));
  runTask(std::move(running));
  // Operation 80 is the one that answers with a new key, so no call means the old key still holds.
  EXPECT_EQ(callCountOf(80), 0) << "a wrong word makes no key";
  EXPECT_TRUE(ownerReasons.isEmpty());
}

TEST_F(KeyBackupScreenTest, AStoredCodeOlderThanTheRenewalIsStaleAndForgotten) {
  struct Case {
    const char* name;
    const char* record;
    std::optional<qint64> renewedAt;
    std::optional<QString> expected;
  };
  // A code is stale only if both times are known and its stand is lower than the renewal: 100
  // against 200 is dropped, 300 against 200 stays. If either time is missing, the code is kept.
  const Case cases[] = {
      {"older than the renewal", R"({"code":"ABCD-EFGH","stand":100})", 200, std::nullopt},
      {"newer than the renewal", R"({"code":"ABCD-EFGH","stand":300})", 200, QStringLiteral("ABCD-EFGH")},
      {"without stand", R"({"code":"ABCD-EFGH"})", 200, QStringLiteral("ABCD-EFGH")},
      {"marker without renewal", R"({"code":"ABCD-EFGH","stand":100})", std::nullopt, QStringLiteral("ABCD-EFGH")},
      {"no code", R"({"stand":100})", std::nullopt, std::nullopt},
      {"not JSON", "kaputt", std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    secure = std::make_shared<backend::InMemorySecureStore>();
    accountData.entries.clear();
    Json marker{{"v", 1}};
    // Without a renewal the marker lacks the entry altogether; it is not stored as null or 0.
    if (c.renewedAt) marker["erneuert"] = *c.renewedAt;
    accountData.entries[accounts::RecoveryCodeStore::kMarkerType] = marker;
    storeCode(QString::fromUtf8(c.record));
    accounts::RecoveryCodeStore store = codes();
    EXPECT_EQ(runTask(store.readStoredRecoveryCode()), c.expected) << c.name;
    // Only the stale record is deleted. "kaputt" and the record without a code yield no code
    // either, yet they stay in the store. The name is turned into a std::string because comparing
    // two char pointers would compare addresses.
    const bool stale = std::string(c.name) == "older than the renewal";
    EXPECT_EQ(secure->entries().contains(QStringLiteral("diz_recovery_code_") + kUser), !stale) << c.name;
  }
  // A renewal marks the time, a switch without renewal removes it.
  accounts::RecoveryCodeStore store = codes();
  runTask(store.markUnifiedRecovery(true));
  EXPECT_EQ(accountData.entries[accounts::RecoveryCodeStore::kMarkerType],
            (Json{{"v", 1}, {"erneuert", now.toMSecsSinceEpoch()}}));
  // The marker is written anew without the time, so an earlier renewal no longer makes stored
  // codes stale.
  runTask(store.markUnifiedRecovery());
  EXPECT_EQ(accountData.entries[accounts::RecoveryCodeStore::kMarkerType], (Json{{"v", 1}}));
  // Without an access token the adoption stores nothing.
  secure = std::make_shared<backend::InMemorySecureStore>();
  accounts::RecoveryCodeStore adopting = codes();
  // No token is set in this test, so the call must end without an error and without an entry.
  runTask(adopting.adoptKeyAsRecoveryCode(kKey));
  EXPECT_TRUE(secure->entries().isEmpty());
}

TEST_F(KeyBackupScreenTest, TheSwitchToOneCodeRetriesOnlyTheFailedPartWithTheSameCode) {
  // The first request fails with 500 and later ones get 200, which makes the account part fail
  // once and then succeed.
  serveVerifier({500});
  token = QStringLiteral("tok");
  // The backup is open here: the old secret is needed first.
  play({{84, okState(DizSicherungsStand::eingerichtet)}});
  UnifiedRecoveryController screen;
  runTask(screen.load());
  EXPECT_EQ(screen.phase(), QStringLiteral("intro"));
  EXPECT_TRUE(screen.asksOldSecret());
  // The old secret is still empty, so the switch stops with a request for it before a new code is
  // made.
  runTask(screen.switchToOneCode());
  EXPECT_EQ(screen.errorText(), QStringLiteral("Bitte gib deine bisherige Passphrase oder deinen Recovery-Key ein."));
  EXPECT_FALSE(screen.newCode());
  // The messages part moves the backup; the account part fails at the server.
  screen.setOldSecret(QStringLiteral(" alt "));
  // The state is scripted again because the switch asks for it anew; the further answers let the
  // messages part succeed.
  play({{84, okState(DizSicherungsStand::eingerichtet)}, {77, okUnit()}, {79, okText(QStringLiteral("ok"))}});
  runTask(screen.switchToOneCode(), 30000);
  EXPECT_EQ(screen.phase(), QStringLiteral("intro"));
  // The two parts are tracked apart, so a failure of the account part does not undo or hide the
  // finished messages part.
  EXPECT_TRUE(screen.messagesDone());
  EXPECT_FALSE(screen.accountDone());
  EXPECT_TRUE(screen.errorText().startsWith(QStringLiteral("Server nicht erreichbar")))
      << screen.errorText().toStdString();
  EXPECT_FALSE(screen.asksOldSecret()) << "the messages part is done";
  // Kept for comparison: a retry that made a fresh code would leave the backup and the account
  // with different codes.
  const std::optional<QString> made = screen.newCode();
  ASSERT_TRUE(made);
  // The retry sends only the account part, with the same code.
  runTask(screen.switchToOneCode(), 30000);
  EXPECT_EQ(screen.phase(), QStringLiteral("done"));
  EXPECT_EQ(screen.newCode(), made);
  // One call over both runs: the retry does not move the backup a second time.
  EXPECT_EQ(callCountOf(77), 1);
  ASSERT_EQ(verifierBodies.size(), 2u);
  // Equal bodies show that both requests carry the same verifier, and so come from the same code.
  EXPECT_EQ(verifierBodies[0], verifierBodies[1]);
  // The server is sent a proof derived from the code, and the test derives the same value to
  // compare.
  EXPECT_EQ(nlohmann::json::parse(verifierBodies[1]).value("recovery_verifier", ""),
            accounts::accountResetProof(*made).toStdString());
  // No renewal time here, as this was a switch and not a renewal.
  EXPECT_EQ(accountData.entries[accounts::RecoveryCodeStore::kMarkerType], (Json{{"v", 1}}));
  accounts::RecoveryCodeStore store = codes();
  EXPECT_EQ(runTask(store.readStoredRecoveryCode()), made);
  // "Fertig" waits for the tick.
  EXPECT_FALSE(screen.saved());
}

TEST_F(KeyBackupScreenTest, TheSwitchWithABackupNotOpenHereFailsWithoutTheOldSecret) {
  // Without listed statuses each request would get 200, so the failure below cannot come from the
  // server.
  serveVerifier({});
  token = QStringLiteral("tok");
  play({{84, okState(DizSicherungsStand::fehlt)}, {78, okBool(true)}});
  UnifiedRecoveryController screen;
  runTask(screen.load());
  EXPECT_FALSE(screen.asksOldSecret()) << "the field is hidden";
  // The switch learns the state anew, so the two answers that the load used up are scripted again.
  play({{84, okState(DizSicherungsStand::fehlt)}, {78, okBool(true)}});
  runTask(screen.switchToOneCode(), 30000);
  EXPECT_EQ(
      screen.errorText(),
      QStringLiteral("Einrichtung fehlgeschlagen.\n\nGrund: Altes Backup vorhanden — altes Geheimnis erforderlich"));
  // The switch stops before the account part, so the server still holds the old proof and no
  // half-finished change is left behind.
  EXPECT_TRUE(verifierBodies.empty());
  // Renew mode never asks for it and renews the backup with the new code.
  UnifiedRecoveryController renewing;
  // Set before the load, since the mode decides whether the old secret is asked for.
  renewing.setRenew(true);
  play({{84, okState(DizSicherungsStand::eingerichtet)}});
  runTask(renewing.load());
  EXPECT_FALSE(renewing.asksOldSecret());
  play({{80, okSetup()}});
  runTask(renewing.switchToOneCode(), 30000);
  EXPECT_EQ(renewing.phase(), QStringLiteral("done")) << renewing.errorText().toStdString();
  ASSERT_EQ(callCountOf(80), 1);
  // A missing entry would read as 0 and fail the comparison.
  EXPECT_EQ(accountData.entries[accounts::RecoveryCodeStore::kMarkerType].value("erneuert", qint64{0}),
            now.toMSecsSinceEpoch());
}

// The prompt needs a session that is ready, no marker, and no snooze within the last fourteen
// days. Each case that stays hidden breaks exactly one of these conditions.
TEST_F(KeyBackupScreenTest, ThePromptShowsAfterTheSyncWithoutMarkerAndStaysAwayFourteenDaysAfterLater) {
  struct Case {
    const char* name;
    std::optional<qint64> snoozedDaysAgo;
    bool ready;
    bool marker;
    bool shown;
  };
  const Case cases[] = {
      {"shown", std::nullopt, true, false, true},
      {"snoozed 13 days ago", 13, true, false, false},
      {"snoozed 15 days ago", 15, true, false, true},
      {"before the sync", std::nullopt, false, false, false},
      {"one code already", std::nullopt, true, true, false},
  };
  for (const Case& c : cases) {
    accountData.entries.clear();
    // The preferences live on across the cases, so the snooze of the case before must go.
    preferences->remove(RecoveryPromptController::kSnoozeKey);
    if (c.snoozedDaysAgo) {
      // The number of days is a qint64, which makes the whole product one. Thirteen days are
      // 1123200000 ms, below the 1209600000 ms of fourteen days; fifteen are 1296000000 ms, above
      // them.
      preferences->setInt(RecoveryPromptController::kSnoozeKey,
                          now.toMSecsSinceEpoch() - *c.snoozedDaysAgo * 24 * 3600 * 1000);
    }
    if (c.marker) accountData.entries[accounts::RecoveryCodeStore::kMarkerType] = Json{{"v", 1}};
    KeyBackupStatus::instance().setSessionReady(c.ready);
    RecoveryPromptController prompt;
    EXPECT_FALSE(prompt.shown()) << c.name << ": nothing known before the start";
    prompt.start();
    prompt.shown();
    EXPECT_TRUE(QTest::qWaitFor([&] { return prompt.shown() == c.shown; }, 5000)) << c.name;
    if (c.shown) {
      // Snoozing hides the prompt at once and stores the current time, from which the fourteen
      // days count.
      prompt.snooze();
      EXPECT_FALSE(prompt.shown()) << c.name;
      EXPECT_EQ(preferences->getInt(RecoveryPromptController::kSnoozeKey), now.toMSecsSinceEpoch()) << c.name;
    }
  }
  // The status object is shared by the whole process, so the ready session is taken back for the
  // tests that follow.
  KeyBackupStatus::instance().setSessionReady(false);
}

TEST_F(KeyBackupScreenTest, TheDevicesListThisOneFirstTheLimitAndRemovesEveryEntryOfAnId) {
  // Stored before the registry is made, so that the entry with the id "own" counts as this device.
  preferences->setString(accounts::DeviceRegistry::kInstallIdKey, QStringLiteral("own"));
  registry = std::make_shared<accounts::DeviceRegistry>(preferences, accountData.access());
  struct Case {
    const char* name;
    Json list;
    QStringList titles;
    bool limit;
  };
  // This device moves to the front while the others keep their stored order, and an entry without
  // a model gets the title "Geräte". The limit counts entries, not different ids: "b" is listed
  // twice and both count towards the four.
  const Case cases[] = {
      {"three, own stored last",
       Json::array({{{"id", "b"}, {"model", "Laptop"}}, {{"id", "c"}}, {{"id", "own"}, {"model", "Hier"}}}),
       {QStringLiteral("Hier"), QStringLiteral("Laptop"), QStringLiteral("Geräte")},
       false},
      {"four",
       Json::array({{{"id", "b"}, {"model", "B"}},
                    {{"id", "c"}, {"model", "C"}},
                    {{"id", "b"}, {"model", "B2"}},
                    {{"id", "own"}, {"model", "Hier"}}}),
       {QStringLiteral("Hier"), QStringLiteral("B"), QStringLiteral("C"), QStringLiteral("B2")},
       true},
  };
  for (const Case& c : cases) {
    accountData.entries[accounts::DeviceRegistry::kDevicesType] = Json{{"devices", c.list}};
    DevicesController screen;
    screen.load();
    QStringList titles;
    for (const QVariant& row : screen.devices()) titles << row.toMap().value(QStringLiteral("title")).toString();
    EXPECT_EQ(titles, c.titles) << c.name;
    EXPECT_TRUE(screen.devices().front().toMap().value(QStringLiteral("thisDevice")).toBool()) << c.name;
    EXPECT_EQ(screen.limitReached(), c.limit) << c.name;
    // The number of rows, so the first case reads "3 / 4 Geräte".
    EXPECT_EQ(screen.countLine(), QStringLiteral("%1 / 4 Geräte").arg(c.titles.size())) << c.name;
  }
  // Removing "b", which is there twice, after the honest question.
  DevicesController screen;
  // The list of the last case is still stored: four entries, two of them "b". Removing "b" must
  // leave "c" and "own".
  screen.load();
  // Runs up to the question and waits there; nothing is removed until the prompt is confirmed.
  QCoro::Task<void> removing = screen.confirmRemoveDevice(QStringLiteral("b"));
  ASSERT_TRUE(screen.prompt()->isOpen());
  EXPECT_TRUE(screen.prompt()->text().contains(QStringLiteral("Sitzung bleibt bestehen")));
  screen.prompt()->confirm();
  runTask(std::move(removing));
  EXPECT_EQ(screen.count(), 2);
  // The stored list is checked beside the screen's count, so a removal that changed the screen
  // alone would fail.
  EXPECT_EQ(accounts::devicesFrom(accountData.entries[accounts::DeviceRegistry::kDevicesType]).size(), 2);
}

TEST_F(KeyBackupScreenTest, TheScreenShowsItsPartsOffscreenWithoutAWarning) {
  startQml();
  // Scripted before the screen is created, as the screen loads its state by itself.
  scriptLoad(DizSicherungsStand::fehlt);
  QQuickItem* screen = showElement("import Vynora.Keys", "KeyBackupScreen { anchors.fill: parent }", "keyBackupScreen");
  ASSERT_NE(screen, nullptr);
  QQuickItem* setUp = findInWindow(m_window, QStringLiteral("keyBackupSetUp"));
  ASSERT_NE(setUp, nullptr);
  // The set-up button appears once the state is known, so the checks below must come after this
  // wait.
  ASSERT_TRUE(QTest::qWaitFor([setUp] { return setUp->isVisible(); }, 20000));
  EXPECT_EQ(textOf(findInWindow(m_window, QStringLiteral("keyBackupStatusText"))),
            QStringLiteral("Keine Schlüsselsicherung eingerichtet"));
  EXPECT_FALSE(findInWindow(m_window, QStringLiteral("keyBackupRenew"))->isVisible());
  EXPECT_TRUE(findInWindow(m_window, QStringLiteral("keyBackupWhy"))->isVisible());
  finishQml();
}

// Until this device holds the account's signing identity, the screen says that its own other
// devices count as unverified here: whether the account has none yet or holds it elsewhere.
TEST_F(KeyBackupScreenTest, TheScreenSaysWhileThisDeviceHoldsNoSigningIdentity) {
  startQml();
  struct Case {
    const char* status;
    bool line;
  };
  // The second and third texts both contain "Signaturidentität vorhanden" and differ only in what
  // follows. A check for that phrase alone would hide the line although the identity is not loaded
  // here.
  const Case cases[] = {
      {"Schlüsselsicherung aktiv; Signaturidentität FEHLT", true},
      {"Schlüsselsicherung aktiv; Signaturidentität vorhanden, auf diesem Gerät nicht geladen", true},
      {"Schlüsselsicherung aktiv; Signaturidentität vorhanden", false},
  };
  for (const Case& c : cases) {
    nextCase();
    backend::testing::theDouble().script(84, okState(DizSicherungsStand::eingerichtet));
    backend::testing::theDouble().script(79, okText(QString::fromUtf8(c.status)));
    QQuickItem* screen =
        showElement("import Vynora.Keys", "KeyBackupScreen { anchors.fill: parent }", "keyBackupScreen");
    ASSERT_NE(screen, nullptr) << c.status;
    QQuickItem* status = findInWindow(m_window, QStringLiteral("keyBackupStatusText"));
    // The line depends on the same load as the status text, so it is judged only once that text
    // has arrived.
    ASSERT_TRUE(
        QTest::qWaitFor([status] { return textOf(status) == QStringLiteral("Schlüsselsicherung ist aktiv"); }, 20000))
        << c.status;
    QQuickItem* line = findInWindow(m_window, QStringLiteral("keyBackupNoIdentity"));
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->isVisible(), c.line) << c.status;
    // The text is set even while the line is hidden, so it is checked in every case.
    EXPECT_TRUE(textOf(line).startsWith(QStringLiteral("Dieses Gerät hat noch keine Signaturidentität."))) << c.status;
  }
  finishQml();
}

// The key screens as the user sees them, each in a window of its own: the key backup screen in
// its three states, the new key shown and then hidden once the app left the foreground, the
// switch to one code before and after, and a full list of devices.
// The window in the app's look, as its main window sets it.
const QByteArray kAppLookImports = "import QtQuick.Controls.Material\nimport Vynora.Keys\nimport Vynora.Shared";
// These property lines name Material and Theme, so they work only together with the imports above.
const QByteArray kAppLook =
    "Material.theme: Theme.lightTheme ? Material.Light : Material.Dark\nMaterial.primary: Theme.surface\n"
    "Material.foreground: Theme.textPrimary\nMaterial.background: Theme.background\nMaterial.accent: Theme.primary";

TEST_F(KeyBackupScreenTest, TheKeyScreensAsTheUserSeesThem) {
  startQml();
  // Each call puts up a new window, so items and controllers found in an earlier one must not be
  // used afterwards. The fixed size keeps the pictures comparable.
  const auto show = [this](const QByteArray& element, const char* name) {
    nextCase();
    QQuickItem* item = showElement(kAppLookImports, element, name, kAppLook);
    if (m_window) m_window->resize(480, 760);
    return item;
  };
  struct State {
    const char* shot;
    DizSicherungsStand state;
    bool onServer;
    const char* name;
  };
  const State states[] = {{"key-backup-none", DizSicherungsStand::fehlt, false, "none"},
                          {"key-backup-locked", DizSicherungsStand::fehlt, true, "locked"},
                          {"key-backup-ready", DizSicherungsStand::eingerichtet, false, "ready"}};
  KeyBackupController* backup = nullptr;
  for (const State& c : states) {
    scriptLoad(c.state, c.onServer);
    QQuickItem* screen = show("KeyBackupScreen { anchors.fill: parent }", "keyBackupScreen");
    ASSERT_NE(screen, nullptr) << c.shot;
    // The controller belongs to the screen and is looked up again for each one.
    backup = screen->findChild<KeyBackupController*>();
    ASSERT_NE(backup, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return backup->stateName() == QString::fromLatin1(c.name); }, 20000))
        << c.shot << " " << backup->stateName().toStdString();
    // The state can be right while the loading sign is still up, and the picture is to show the
    // finished screen.
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return !findInWindow(m_window, QStringLiteral("keyBackupLoading"))->isVisible(); }));
    saveShot(m_window, QString::fromLatin1(c.shot));
  }

  // A set-up from the screen: the key once, then hidden for good.
  scriptLoad(DizSicherungsStand::fehlt);
  QQuickItem* screen = show("KeyBackupScreen { anchors.fill: parent }", "keyBackupScreen");
  ASSERT_NE(screen, nullptr);
  backup = screen->findChild<KeyBackupController*>();
  ASSERT_TRUE(QTest::qWaitFor([&] { return backup->stateName() == QStringLiteral("none"); }, 20000));
  play({{80, okSetup()}});
  scriptLoad(DizSicherungsStand::eingerichtet);
  // Started as the screen would start it, with no task to await; the open presenter shows that the
  // key was made.
  backup->setUpBackup();
  ASSERT_TRUE(QTest::qWaitFor([&] { return backup->keyPresenter()->isOpen(); }, 20000))
      << backup->errorText().toStdString();
  // Null until found, and also read by the failure message below, so it is declared outside the
  // wait.
  QQuickItem* keyText = nullptr;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        keyText = findInWindow(m_window, QStringLiteral("recoveryKeyText"));
        return keyText && keyText->isVisible() && textOf(keyText) == kKey;
      },
      20000))
      << textOf(keyText).toStdString();
  QObject* dialog = screen->findChild<QObject*>(QStringLiteral("recoveryKeyDialog"));
  ASSERT_NE(dialog, nullptr);
  // A popup's "opened" turns true only after its enter transition has ended, so the picture does
  // not catch it half faded in.
  ASSERT_TRUE(QTest::qWaitFor([dialog] { return dialog->property("opened").toBool(); }));
  saveShot(m_window, QStringLiteral("recovery-key-shown"));
  backup->keyPresenter()->onApplicationState(Qt::ApplicationInactive);
  // The item still exists but no longer shows the key, which the second picture records.
  EXPECT_NE(textOf(keyText), kKey);
  saveShot(m_window, QStringLiteral("recovery-key-hidden"));
  // Ends the set-up that still waits on the presenter before the next screen replaces this one.
  backup->keyPresenter()->close();

  // The switch to one code: its intro, and its end with the new code.
  serveVerifier({});
  token = QStringLiteral("tok");
  play({{84, okState(DizSicherungsStand::eingerichtet)}});
  screen = show("UnifiedRecoveryScreen { anchors.fill: parent }", "unifiedRecoveryScreen");
  ASSERT_NE(screen, nullptr);
  UnifiedRecoveryController* recovery = screen->findChild<UnifiedRecoveryController*>();
  ASSERT_NE(recovery, nullptr);
  // The field for the old secret appears because the backup is open on this device.
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return findInWindow(m_window, QStringLiteral("unifiedRecoveryOldSecret"))->isVisible(); }, 20000));
  saveShot(m_window, QStringLiteral("unified-recovery-intro"));
  recovery->setOldSecret(QStringLiteral("alt"));
  // The load used up the first state answer, so the switch gets its own, followed by those for
  // moving the backup.
  play({{84, okState(DizSicherungsStand::eingerichtet)}, {77, okUnit()}, {79, okText(QStringLiteral("ok"))}});
  runTask(recovery->switchToOneCode(), 30000);
  ASSERT_EQ(recovery->phase(), QStringLiteral("done")) << recovery->errorText().toStdString();
  // The controller reaches "done" first and the window follows, so the picture waits for the code
  // to be visible.
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findInWindow(m_window, QStringLiteral("unifiedRecoveryCode"))->isVisible(); }));
  saveShot(m_window, QStringLiteral("unified-recovery-done"));

  // Four devices, this one first, the limit reached.
  preferences->setString(accounts::DeviceRegistry::kInstallIdKey, QStringLiteral("own"));
  // Set before the screen is shown; until here the services handed out no registry at all.
  registry = std::make_shared<accounts::DeviceRegistry>(preferences, accountData.access());
  accountData.entries[accounts::DeviceRegistry::kDevicesType] =
      Json{{"devices", Json::array({{{"id", "b"}, {"model", "Laptop im Büro"}},
                                    {{"id", "c"}, {"model", "Rechner zu Hause"}},
                                    {{"id", "d"}, {"model", "Vereinsrechner"}},
                                    {{"id", "own"}, {"model", "Dieser Rechner"}}})}};
  screen = show("DevicesScreen { anchors.fill: parent }", "devicesScreen");
  ASSERT_NE(screen, nullptr);
  // The rows are created by the view after loading, so the test waits until all four are there.
  ASSERT_TRUE(QTest::qWaitFor([&] { return findItems(screen, QStringLiteral("deviceRow")).size() == 4; }, 20000));
  EXPECT_TRUE(findInWindow(m_window, QStringLiteral("devicesLimit"))->isVisible());
  saveShot(m_window, QStringLiteral("devices-four"));
  finishQml();
}

}  // namespace
}  // namespace diz::keys
