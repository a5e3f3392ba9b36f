// The root screen's controller over start functions that the test finishes by hand, and the
// start sequence's handling of a missing native library.

#include "app/startup_root.h"
#include "accounts/server/account_server.h"
#include "app/app_parts.h"
#include "app/run_startup.h"
#include "app/shell/password_prompt.h"
#include "app/start/app_settings_controller.h"
#include "app/start/plugin_wiring.h"
#include "app/start/session_controller.h"
#include "app/startup_step_error.h"
#include "assistant/ai_bridge_controller.h"
#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/session/native_session_provider.h"
#include "backend/storage/in_memory_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "backend/vault/vault_key_ring.h"
#include "backend/vault/vault_ring_store.h"
#include "language_scope.h"
#include "log_capture.h"
#include "people/invites/kicked_room_cleaner.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "run_task.h"
#include "shared/client_proof.h"
#include "shared/trusted_roots.h"
#include "start_gate.h"
#include "ui/i18n.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace diz::app;
using namespace diz::ui;
using diz::testing::LanguageScope;
using diz::testing::LogCapture;
using diz::testing::StartGate;

namespace {

// The German text for failures that are not the secure store's. Tests that compare with it set the
// language to German first.
const QString kPlainExplanation = QStringLiteral(
    "Die App konnte nicht gestartet werden. Bitte prüfe deine Internetverbindung und versuche es erneut.");

TEST(StartupRoot, ShowsTheSplashWhileTheStartRuns) {
  StartGate gate;
  StartupRoot root(gate.function());
  // The constructor itself starts the run; nothing else has to be called.
  EXPECT_EQ(gate.calls(), 1);
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Splash);
  EXPECT_TRUE(root.title().isEmpty());
  EXPECT_FALSE(root.result().has_value());
}

TEST(StartupRoot, ASucceededStartShowsTheApp) {
  StartGate gate;
  StartupRoot root(gate.function());
  // The spy is attached after the constructor, so it counts only what the end of the start causes.
  QSignalSpy changed(&root, &StartupRoot::changed);
  // The gate resumes the waiting run inside this call, so the new state can be checked on the next
  // line without an event loop.
  gate.succeed();
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Ready);
  EXPECT_TRUE(root.result().has_value());
  EXPECT_EQ(changed.count(), 1);
}

TEST(StartupRoot, AFailedStepShowsThePlainFailure) {
  const LanguageScope german(AppLanguage::german);
  StartGate gate;
  StartupRoot root(gate.function());
  // The root gets the step's name and message as one error and shows its joined text as the
  // detail, while title and explanation stay general.
  gate.fail(StartupStepError(QStringLiteral("Anmeldung"), QStringLiteral("Zeitüberschreitung nach 30s")));
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Failed);
  EXPECT_FALSE(root.securityFailure());
  EXPECT_EQ(root.title(), QStringLiteral("Start fehlgeschlagen"));
  EXPECT_EQ(root.explanation(), kPlainExplanation);
  EXPECT_EQ(root.errorText(), QStringLiteral("Anmeldung: Zeitüberschreitung nach 30s"));
}

TEST(StartupRoot, AnUnreachableSecureStoreIsASecurityFailureWithItsOwnMessage) {
  const LanguageScope german(AppLanguage::german);
  const QString message =
      QStringLiteral("Keystore ist nicht erreichbar. Bitte starte das Gerät neu und versuche es erneut.");
  StartGate gate;
  StartupRoot root(gate.function());
  // The exception's type alone makes this a security failure. Its message replaces the general
  // explanation, and the detail repeats it with the type's name in front.
  gate.fail(diz::backend::SecureStorageException(message));
  EXPECT_TRUE(root.securityFailure());
  EXPECT_EQ(root.title(), QStringLiteral("Sicherheitsfehler"));
  EXPECT_EQ(root.explanation(), message);
  EXPECT_EQ(root.errorText(), QStringLiteral("SecureStorageException: ") + message);
}

TEST(StartupRoot, AnyOtherErrorShowsItsText) {
  const LanguageScope german(AppLanguage::german);
  StartGate gate;
  StartupRoot root(gate.function());
  // An error that is neither a step's nor the secure store's gets the plain title, and its what()
  // text is shown without a prefix.
  gate.fail(std::runtime_error("kaputt"));
  EXPECT_EQ(root.title(), QStringLiteral("Start fehlgeschlagen"));
  EXPECT_EQ(root.errorText(), QStringLiteral("kaputt"));
}

TEST(StartupRoot, RetryShowsTheSplashAndRunsTheWholeStartAgain) {
  StartGate gate;
  StartupRoot root(gate.function());
  gate.fail(StartupStepError(QStringLiteral("Einstellungen"), QStringLiteral("kaputt")));
  ASSERT_EQ(root.viewState(), StartupRoot::ViewState::Failed);

  root.retry();
  // A retry calls the start function again instead of resuming the failed run, so the gate now
  // holds a new waiting run.
  EXPECT_EQ(gate.calls(), 2);
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Splash);
  EXPECT_TRUE(root.errorText().isEmpty());
  // The gate still holds the first run's error. succeed() clears it before resuming, so the second
  // run does not throw it again.
  gate.succeed();
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Ready);
}

TEST(StartupRoot, OnlyTheNewestRunDecidesWhatIsShown) {
  StartGate first;
  StartGate second;
  int calls = 0;
  // Each run gets a gate of its own, so the test can end the older one after the newer one has
  // begun.
  StartupRoot root([&] { return ++calls == 1 ? first.function()() : second.function()(); });
  root.retry();
  // This failure belongs to the run that the retry replaced. The root must drop it, or the splash
  // of the second run would give way to an error view.
  first.fail(StartupStepError(QStringLiteral("Anmeldung"), QStringLiteral("zu spät")));
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Splash);
  second.succeed();
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Ready);
}

// Runs once with success and once with failure, since both ends come back to code whose root no
// longer exists. Neither may emit a signal or reach the sink for failures of detached tasks.
TEST(StartupRoot, ARootDestroyedWhileTheStartRunsIsLeftAloneWhateverTheStartEndsWith) {
  for (const bool fails : {false, true}) {
    QStringList reported;
    diz::backend::setDetachedFailureSink(
        [&](const std::exception_ptr& failure) { reported.append(diz::backend::errorText(failure)); });
    StartGate gate;
    auto root = std::make_unique<StartupRoot>(gate.function());
    QSignalSpy changed(root.get(), &StartupRoot::changed);
    // The gate outlives the root here and still holds the suspended run, which is then resumed
    // without its owner.
    root.reset();
    if (fails) {
      gate.fail(StartupStepError(QStringLiteral("Anmeldung"), QStringLiteral("zu spät")));
    } else {
      gate.succeed();
    }
    EXPECT_EQ(changed.count(), 0) << fails;
    EXPECT_EQ(reported, QStringList()) << fails << ": the run of a gone root ends quietly";
    // The sink refers to this round's local list, so it has to be taken out before the list goes
    // out of scope.
    diz::backend::setDetachedFailureSink({});
  }
}

TEST(StartupStepError, TextIsStepNameColonMessage) {
  const StartupStepError error(QStringLiteral("Anmeldung"), QStringLiteral("Zeitüberschreitung nach 30s"));
  EXPECT_EQ(error.message(), QStringLiteral("Anmeldung: Zeitüberschreitung nach 30s"));
  // The two parts stay available on their own, next to the joined text.
  EXPECT_EQ(error.stepName(), QStringLiteral("Anmeldung"));
  EXPECT_EQ(error.stepMessage(), QStringLiteral("Zeitüberschreitung nach 30s"));
}

TEST(RunStartup, ALibraryThatDoesNotLoadIsLoggedAndTheStartGoesOn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    // A file with the library's name but no library in it, so that loading fails on its content
    // and not on a missing file. The enclosing block closes it, which puts the bytes on disk
    // before the start looks for it.
    QFile junk(QDir(dir.path()).filePath(QStringLiteral("libdiz_matrix.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("keine Bibliothek");
  }
  qputenv("DIZ_NATIVE_DIR", dir.path().toUtf8());
  LogCapture capture;
  diz::app::AppParts parts;
  // The stores are given without preferences, so this also shows that the start manages with a
  // null preferences store.
  EXPECT_NO_THROW(
      diz::testing::runTask(runStartup({std::make_shared<diz::backend::InMemorySecureStore>(), {}}, parts)));
  // The environment belongs to the whole process, so the variable would otherwise lead later tests
  // to this directory, which is removed with the test.
  qunsetenv("DIZ_NATIVE_DIR");
  const QStringList lines = capture.linesStartingWith(
      QStringLiteral("[Startup] Native Bibliothek nicht ladbar — weiter über den Ersatzweg: "));
  // Exactly one line: the failed load is reported once and not repeated by later steps.
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines.first().contains(QStringLiteral("libdiz_matrix.so"))) << lines.first().toStdString();
}

TEST(RunStartup, ASecureStoreThatCannotBeReachedFailsTheStartWithItsOwnError) {
  // No library to load, so the bridge stays as the other cases find it.
  const QTemporaryDir noLibrary;
  ASSERT_TRUE(noLibrary.isValid());
  qputenv("DIZ_NATIVE_DIR", noLibrary.path().toUtf8());
  auto secureStore = std::make_shared<diz::backend::InMemorySecureStore>();
  // The store answers as unreachable from before the start, so the first access to it already
  // fails.
  secureStore->setReachable(false);
  diz::app::AppParts parts;
  try {
    diz::testing::runTask(runStartup({secureStore, {}}, parts));
    // Reached only if nothing was thrown; without it the test would pass on a start that ignored
    // the store.
    ADD_FAILURE() << "the start went on";
  } catch (const diz::backend::SecureStorageException& e) {
    // Catching this type shows that the error is not wrapped into a step's error, which the root
    // screen would show as a plain failure. ownMessage() is the text without the type's name.
    EXPECT_EQ(e.ownMessage(), QStringLiteral("Schlüsselbund nicht erreichbar"));
  }
  secureStore->setReachable(true);
  // The same store and parts are used again, as after a retry: the failed start must not have left
  // anything behind that blocks a second one.
  EXPECT_NO_THROW(diz::testing::runTask(runStartup({secureStore, {}}, parts)));
  EXPECT_TRUE(secureStore->entries().isEmpty()) << "the start leaves nothing in the store";
  qunsetenv("DIZ_NATIVE_DIR");
}

// The start sequence with a hook in each place the features start, on a directory without the
// native library.
class StartSequence : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_noLibrary.isValid());
    ASSERT_TRUE(m_data.isValid());
    // Has to be set before the start runs, as the start looks for the native library there.
    qputenv("DIZ_NATIVE_DIR", m_noLibrary.path().toUtf8());
    m_options.stores = {std::make_shared<diz::backend::InMemorySecureStore>(),
                        std::make_shared<diz::backend::PreferencesStore>(m_data.filePath(QStringLiteral("p.json")))};
    m_options.parts = &m_parts;
    // Builds a step that notes its label and ends without suspending, so m_seen shows the order in
    // which the steps were begun.
    const auto record = [this](const char* what) -> StepAction {
      return [this, what]() -> QCoro::Task<void> {
        m_seen << QString::fromLatin1(what);
        co_return;
      };
    };
    m_options.ensureTrustedRoots = record("tls");
    // This hook and the one for the account's services are plain functions, not coroutine steps,
    // so they note their label directly.
    m_options.registerBuiltins = [this] { m_seen << QStringLiteral("builtins"); };
    m_options.initNotifications = record("notifications");
    m_options.leaveOrphanedCourseRooms = record("courses");
    m_options.loadSettingsExtras = record("settings-extras");
    m_options.ensureInstallationCredential = record("credential");
    m_options.checkInstallationCredential = record("credential-check");
    m_options.loadBadgeCache = record("badges");
    // Called only if the secure store holds a device session; with the empty store made here the
    // label must not turn up.
    m_options.accountStart.startAccountServices = [this] { m_seen << QStringLiteral("account-services"); };
  }
  void TearDown() override {
    qunsetenv("DIZ_NATIVE_DIR");
    // The installed backend is one for the process. Taking it out after each test gives the next
    // one a graph of its own.
    diz::backend::DizBackend::uninstall();
  }
  // The background steps run beside the foreground ones, so their place in m_seen is not fixed.
  // Without them the rest can be compared as an exact sequence.
  QStringList foreground() const {
    QStringList steps = m_seen;
    steps.removeAll(QStringLiteral("notifications"));
    steps.removeAll(QStringLiteral("courses"));
    return steps;
  }

  QTemporaryDir m_noLibrary;
  QTemporaryDir m_data;
  // What main makes once: the start's prompt, lifecycle and proof among them.
  diz::app::AppParts m_parts;
  // A test may replace single hooks before it calls runStartupWith(); a replaced hook no longer
  // adds its label unless the new one does so itself.
  StartupOptions m_options;
  QStringList m_seen;
};

TEST_F(StartSequence, RunsTheStepsInOrderAndHandsOverBothControllers) {
  // Starts from English so that the switch to the stored German is visible, and puts the language
  // back at the end of the test.
  const LanguageScope restore(AppLanguage::english);
  m_options.stores.preferences->setString(QStringLiteral("appLanguage"), QStringLiteral("de"));
  const StartupResult result = diz::testing::runTask(runStartupWith(m_options));
  // Nobody is signed in: the account's services do not start.
  EXPECT_EQ(foreground(),
            (QStringList{QStringLiteral("tls"), QStringLiteral("builtins"), QStringLiteral("settings-extras"),
                         QStringLiteral("credential"), QStringLiteral("credential-check"), QStringLiteral("badges")}));
  ASSERT_TRUE(result.settings);
  ASSERT_TRUE(result.session);
  EXPECT_TRUE(result.settings->isLoaded());
  EXPECT_EQ(currentLanguage(), AppLanguage::german);
  EXPECT_EQ(result.session->syncState(), SessionController::SyncState::initial);
  EXPECT_TRUE(diz::backend::DizBackend::isInstalled());
  // The start returns without waiting for the background steps, so the last of them has to be
  // awaited before their order is checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_seen.contains(QStringLiteral("courses")); }, 5000));
  EXPECT_LT(m_seen.indexOf(QStringLiteral("notifications")), m_seen.indexOf(QStringLiteral("courses")));
}

// The removed rooms are followed from before the first named step on, once for the process.
TEST_F(StartSequence, TheKickedRoomCleanerFollowsTheRemovedRoomsBeforeTheFirstStep) {
  // Empty means that the step never ran, which is a different failure from a cleaner that was not
  // yet started.
  std::optional<bool> startedAtTls;
  m_options.ensureTrustedRoots = [&]() -> QCoro::Task<void> {
    const diz::invites::KickedRoomCleaner* cleaner =
        diz::invites::KickedRoomCleaner::find(diz::backend::DizBackend::instance().graph());
    // find() may give null when the graph has no cleaner; that counts as not started.
    startedAtTls = cleaner && cleaner->isStarted();
    co_return;
  };
  diz::testing::runTask(runStartupWith(m_options));
  ASSERT_TRUE(startedAtTls.has_value()) << "the step \"TLS-Pinning\" ran";
  EXPECT_TRUE(*startedAtTls);
  diz::backend::AccountGraph& graph = diz::backend::DizBackend::instance().graph();
  diz::invites::KickedRoomCleaner* cleaner = diz::invites::KickedRoomCleaner::find(graph);
  ASSERT_NE(cleaner, nullptr);
  // A second start changes nothing: still the one cleaner of the graph, following.
  diz::invites::startKickedRoomCleaner();
  EXPECT_EQ(diz::invites::KickedRoomCleaner::find(graph), cleaner);
  EXPECT_TRUE(cleaner->isStarted());
}

// The start's plugin registration gives the catalog's screens their pages: the agenda's list and
// the assistant bridge's information screen, a personal tool.
TEST(PluginScreensAtStart, TheAgendaAndTheAssistantBridgeHaveTheirScreens) {
  // A catalog of the test's own, filled by the same registration function, so no start has to run.
  diz::plugins::PluginCatalog catalog;
  diz::app::registerAppCatalog(catalog);
  const diz::plugins::PluginScreens& screens = catalog.screens;
  EXPECT_EQ(screens.source(QStringLiteral("ai_bridge")), QUrl(diz::assistant::AiBridgeController::kScreenSource));
  EXPECT_EQ(screens.source(QStringLiteral("agenda")),
            QUrl(QStringLiteral("qrc:/Vynora/BoardLists/qml/BoardListScreen.qml")));
  // The page gets the caller's parameters plus the plugin's id: spaceId goes in alone and comes
  // out together with pluginId "agenda".
  EXPECT_EQ(screens.page(QStringLiteral("agenda"), {{QStringLiteral("spaceId"), QStringLiteral("!s:x")}}).properties,
            (QVariantMap{{QStringLiteral("spaceId"), QStringLiteral("!s:x")},
                         {QStringLiteral("pluginId"), QStringLiteral("agenda")}}));
  EXPECT_FALSE(screens.page(QStringLiteral("ai_bridge")).placeholder);
}

TEST(KickedRoomCleanerStart, WithoutAnInstalledBackendFailsWithTheBackendsStateError) {
  // Makes the precondition independent of the tests that ran before in this process.
  diz::backend::DizBackend::uninstall();
  try {
    diz::invites::startKickedRoomCleaner();
    ADD_FAILURE() << "started without a backend";
  } catch (const diz::StateError& error) {
    EXPECT_EQ(diz::backend::errorText(error), diz::backend::DizBackend::notInstalledText());
  }
}

TEST_F(StartSequence, AFailedForegroundStepEndsTheStartWithItsName) {
  m_options.ensureInstallationCredential = []() -> QCoro::Task<void> {
    // The step throws a plain error without a name. The start adds "Ausweis: " in front, and that
    // is how the failing step can be told.
    throw diz::DizError(QStringLiteral("kein Ausweis"));
    co_return;
  };
  try {
    diz::testing::runTask(runStartupWith(m_options));
    ADD_FAILURE() << "the start went on";
  } catch (const StartupStepError& e) {
    EXPECT_EQ(e.message(), QStringLiteral("Ausweis: kein Ausweis"));
  }
  // The check and the badge cache come after the credential in the order of steps, so their
  // missing labels prove that the start stopped there.
  EXPECT_FALSE(m_seen.contains(QStringLiteral("credential-check")));
  EXPECT_FALSE(m_seen.contains(QStringLiteral("badges")));
}

TEST_F(StartSequence, AFailedBackgroundStepIsLoggedAndTheStartSucceeds) {
  LogCapture capture;
  m_options.initNotifications = []() -> QCoro::Task<void> {
    throw diz::DizError(QStringLiteral("kein Benachrichtigungsdienst"));
    co_return;
  };
  const StartupResult result = diz::testing::runTask(runStartupWith(m_options));
  EXPECT_TRUE(result.session);
  // The course step follows the notification step, so once its label is seen the failure before it
  // has been handled and its log line can be checked.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_seen.contains(QStringLiteral("courses")); }, 5000));
  EXPECT_EQ(capture.linesStartingWith(QStringLiteral("[Startup] Benachrichtigungen")),
            QStringList{QStringLiteral(
                "[Startup] Benachrichtigungen: kein Benachrichtigungsdienst — weiter ohne Benachrichtigungen")});
}

TEST_F(StartSequence, TheAccountGetsTheHomeServerOfTheSettingsAndTheTrustedRoots) {
  m_options.stores.preferences->setString(QStringLiteral("diz_homeserver"), QStringLiteral("https://hs.example"));
  // The two texts need not be certificates: the test only follows them, in their order, from the
  // hook to the account's session provider.
  m_options.trustedRoots = [] { return QList<QString>{QStringLiteral("PEM-A"), QStringLiteral("PEM-B")}; };
  diz::testing::runTask(runStartupWith(m_options));
  const diz::backend::NativeSessionProvider& sessions = diz::backend::DizBackend::instance().graph().sessions();
  EXPECT_EQ(sessions.homeServer(), QStringLiteral("https://hs.example"));
  EXPECT_EQ(sessions.rootCertificates(), (QList<QString>{QStringLiteral("PEM-A"), QStringLiteral("PEM-B")}));
}

TEST_F(StartSequence, AStoredDeviceSessionStartsTheAccountsServices) {
  // The entry must be in the store before the start looks for it. An empty JSON object is enough
  // here to make the start treat the device as signed in.
  diz::testing::runTask(
      m_options.stores.secureStore->write(QStringLiteral("diz_native_geraet_sitzung"), QStringLiteral("{}")));
  // The opening ends without a store (no library here): the mirror wait ends with it.
  m_options.accountStart.startAccountServices = [this] {
    // This hook replaces the one from SetUp(), so it has to note the label itself.
    m_seen << QStringLiteral("account-services");
    // Releases the start from its wait for the mirror. Without a library nothing else in this test
    // would report it ready.
    diz::backend::DizBackend::instance().graph().mirrorService().completeReady();
  };
  LogCapture capture;
  const StartupResult result = diz::testing::runTask(runStartupWith(m_options));
  EXPECT_TRUE(m_seen.contains(QStringLiteral("account-services")));
  EXPECT_TRUE(m_seen.contains(QStringLiteral("badges")));
  // No line about a late mirror: the wait ended through completeReady() and not by running out of
  // time.
  EXPECT_TRUE(capture.linesStartingWith(QStringLiteral("[Spiegel] nicht rechtzeitig")).isEmpty());
  EXPECT_TRUE(diz::backend::DizBackend::instance().graph().mirrorService().nativeSessionActive());
}

TEST_F(StartSequence, WithoutGivenRootsTheAccountGetsThoseOfTheAppsOwnTlsContext) {
  diz::testing::runTask(runStartupWith(m_options));
  const QList<QString> roots = diz::backend::DizBackend::instance().graph().sessions().rootCertificates();
  // With the trustedRoots option left unset, the start falls back to the roots of the app's own
  // TLS setup.
  EXPECT_EQ(roots, diz::shared::trustedRootPems());
  // The built-in roots come first in the list, and there are two of them.
  EXPECT_EQ(roots.mid(0, 2), diz::shared::TrustedRoots::builtInPems());
}

TEST_F(StartSequence, AWriteIntoAClosedSectionAsksOnlyForTheSectionsRing) {
  // Held as the root holds it: the device owner's check is the start's sign-in composition's.
  const StartupResult started = diz::testing::runTask(runStartupWith(m_options));
  diz::backend::AccountGraph& graph = diz::backend::DizBackend::instance().graph();
  // A section's id is its space's id followed by # and a name, which sets it apart from the id of
  // a plain room such as !raum:hs.
  const QString section = QStringLiteral("!space:hs#kasse");
  // Storing a fresh ring also leaves it open on this device, so the first request below succeeds
  // without a prompt.
  diz::testing::runTask(graph.vaultRingStore().storeRing(section, diz::backend::VaultKeyRing::createFresh()));
  diz::testing::runTask(
      graph.vaultRingStore().storeRing(QStringLiteral("!raum:hs"), diz::backend::VaultKeyRing::createFresh()));
  // The slot that writes go through: it takes the room and, if there is one, the section, and its
  // task tells whether the write may go on.
  const auto prompt = graph.backendSlots().writeUnlockPrompt;
  ASSERT_TRUE(prompt);
  EXPECT_TRUE(diz::testing::runTask(prompt(QStringLiteral("!raum:hs"), section)));
  // A room ring is not a protected section; a room without any ring has nothing to open.
  EXPECT_FALSE(diz::testing::runTask(prompt(QStringLiteral("!raum:hs"), QStringLiteral("!raum:hs"))));
  EXPECT_FALSE(diz::testing::runTask(prompt(QStringLiteral("!leer:hs"), std::nullopt)));

  // Closed again, the section's ring is released only after the device owner's check: the
  // password prompt asks, and a dismissed prompt leaves it closed.
  graph.vaultRingStore().closeRing(section);
  diz::app::PasswordPrompt& owner = m_parts.passwordPrompt;
  // Started without waiting for its end, because the request stays suspended until the test has
  // answered the prompt; runTask() would block here.
  diz::testing::StartedTask<bool> asking(prompt(QStringLiteral("!raum:hs"), section));
  ASSERT_TRUE(QTest::qWaitFor([&] { return owner.isOpen(); }, 10000));
  EXPECT_EQ(owner.reason(), diz::ui::I18n::translate(QStringLiteral("Geschützter Bereich")));
  // The request must still be pending while the prompt is open; an early answer would not depend
  // on the owner.
  EXPECT_FALSE(asking.done());
  owner.cancel();
  ASSERT_TRUE(asking.finish());
  // A dismissed prompt is an ordinary answer of false, not an error, so the task ends with a
  // result.
  EXPECT_EQ(asking.result(), std::optional<bool>(false));
  EXPECT_FALSE(graph.vaultRingStore().isRingOpen(section));
  // A section ring this device never kept asks the owner as well, and opens nothing.
  diz::testing::StartedTask<bool> missing(prompt(QStringLiteral("!leer:hs"), QStringLiteral("!andere:hs#fehlt")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return owner.isOpen(); }, 10000));
  owner.cancel();
  ASSERT_TRUE(missing.finish());
  EXPECT_EQ(missing.result(), std::optional<bool>(false));
}

// The installation's proof is the app's one: the account's own requests carry its headers.
TEST_F(StartSequence, TheAccountsRequestsCarryTheInstallationsProof) {
  const StartupResult started = diz::testing::runTask(runStartupWith(m_options));
  diz::backend::AccountGraph& graph = diz::backend::DizBackend::instance().graph();
  // The values are set after the start has finished, so the headers have to be read from the
  // shared credential at the time of the call. A copy taken during the start would lack them.
  m_parts.clientProof->credential().clientId = QStringLiteral("kennung");
  m_parts.clientProof->credential().receipt = QStringLiteral("beleg");
  const QMap<QString, QString> expected{{QStringLiteral("X-DIZ-Client"), QStringLiteral("kennung")},
                                        {QStringLiteral("X-DIZ-Beleg"), QStringLiteral("beleg")}};
  const auto proof = graph.backendSlots().installationProofHeaders;
  ASSERT_TRUE(proof);
  EXPECT_EQ(proof(), expected);
  const diz::accounts::AccountServer server = diz::accounts::AccountServer::ofAccount(graph);
  // The server description made from the graph must carry the same source of headers; an empty
  // function here would send requests without the proof.
  ASSERT_TRUE(server.proofHeaders);
  EXPECT_EQ(server.proofHeaders(), expected);
}

TEST(HomeServerAddress, EnvironmentThenPreferenceThenDefault) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  diz::backend::PreferencesStore prefs(dir.filePath(QStringLiteral("p.json")));
  // No preferences store is a valid input and leads to the default, just like a store without the
  // entry.
  EXPECT_EQ(homeServerAddress(nullptr), kDefaultHomeServer);
  EXPECT_EQ(homeServerAddress(&prefs), kDefaultHomeServer);
  prefs.setString(QStringLiteral("diz_homeserver"), QStringLiteral("https://a.example"));
  EXPECT_EQ(homeServerAddress(&prefs), QStringLiteral("https://a.example"));
  qputenv("VYNORA_HOMESERVER", "https://b.example");
  // The preference is still set to the other address, so this shows that the environment wins over
  // it.
  EXPECT_EQ(homeServerAddress(&prefs), QStringLiteral("https://b.example"));
  // Left in place, the variable would override the address in every later test of this process.
  qunsetenv("VYNORA_HOMESERVER");
}

}  // namespace
