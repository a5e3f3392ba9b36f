// The root screen's controller over start functions that the test finishes by hand, and the
// start sequence's handling of a missing native library.

#include "startup_root.h"
#include "backend/base/backend_errors.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/storage/in_memory_secure_store.h"
#include "log_capture.h"
#include "run_startup.h"
#include "run_task.h"
#include "start_gate.h"
#include "startup_step_error.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace diz::app;
using diz::testing::LogCapture;
using diz::testing::StartGate;

namespace {

const QString kPlainExplanation = QStringLiteral(
    "Die App konnte nicht gestartet werden. Bitte prüfe deine Internetverbindung und versuche es erneut.");

TEST(StartupRoot, ShowsTheSplashWhileTheStartRuns) {
  StartGate gate;
  StartupRoot root(gate.function());
  EXPECT_EQ(gate.calls(), 1);
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Splash);
  EXPECT_TRUE(root.title().isEmpty());
  EXPECT_FALSE(root.result().has_value());
}

TEST(StartupRoot, ASucceededStartShowsTheApp) {
  StartGate gate;
  StartupRoot root(gate.function());
  QSignalSpy changed(&root, &StartupRoot::changed);
  gate.succeed();
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Ready);
  EXPECT_TRUE(root.result().has_value());
  EXPECT_EQ(changed.count(), 1);
}

TEST(StartupRoot, AFailedStepShowsThePlainFailure) {
  StartGate gate;
  StartupRoot root(gate.function());
  gate.fail(StartupStepError(QStringLiteral("Anmeldung"), QStringLiteral("Zeitüberschreitung nach 30s")));
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Failed);
  EXPECT_FALSE(root.securityFailure());
  EXPECT_EQ(root.title(), QStringLiteral("Start fehlgeschlagen"));
  EXPECT_EQ(root.explanation(), kPlainExplanation);
  EXPECT_EQ(root.errorText(), QStringLiteral("Anmeldung: Zeitüberschreitung nach 30s"));
}

TEST(StartupRoot, AnUnreachableSecureStoreIsASecurityFailureWithItsOwnMessage) {
  const QString message =
      QStringLiteral("Keystore ist nicht erreichbar. Bitte starte das Gerät neu und versuche es erneut.");
  StartGate gate;
  StartupRoot root(gate.function());
  gate.fail(diz::backend::SecureStorageException(message));
  EXPECT_TRUE(root.securityFailure());
  EXPECT_EQ(root.title(), QStringLiteral("Sicherheitsfehler"));
  EXPECT_EQ(root.explanation(), message);
  EXPECT_EQ(root.errorText(), QStringLiteral("SecureStorageException: ") + message);
}

TEST(StartupRoot, AnyOtherErrorShowsItsText) {
  StartGate gate;
  StartupRoot root(gate.function());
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
  EXPECT_EQ(gate.calls(), 2);
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Splash);
  EXPECT_TRUE(root.errorText().isEmpty());
  gate.succeed();
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Ready);
}

TEST(StartupRoot, OnlyTheNewestRunDecidesWhatIsShown) {
  StartGate first;
  StartGate second;
  int calls = 0;
  StartupRoot root([&] { return ++calls == 1 ? first.function()() : second.function()(); });
  root.retry();
  first.fail(StartupStepError(QStringLiteral("Anmeldung"), QStringLiteral("zu spät")));
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Splash);
  second.succeed();
  EXPECT_EQ(root.viewState(), StartupRoot::ViewState::Ready);
}

TEST(StartupRoot, ARootDestroyedWhileTheStartRunsIsLeftAloneWhateverTheStartEndsWith) {
  for (const bool fails : {false, true}) {
    QStringList reported;
    diz::backend::setDetachedFailureSink(
        [&](const std::exception_ptr& failure) { reported.append(diz::backend::errorText(failure)); });
    StartGate gate;
    auto root = std::make_unique<StartupRoot>(gate.function());
    QSignalSpy changed(root.get(), &StartupRoot::changed);
    root.reset();
    if (fails) {
      gate.fail(StartupStepError(QStringLiteral("Anmeldung"), QStringLiteral("zu spät")));
    } else {
      gate.succeed();
    }
    EXPECT_EQ(changed.count(), 0) << fails;
    EXPECT_EQ(reported, QStringList()) << fails << ": the run of a gone root ends quietly";
    diz::backend::setDetachedFailureSink({});
  }
}

TEST(StartupStepError, TextIsStepNameColonMessage) {
  const StartupStepError error(QStringLiteral("Anmeldung"), QStringLiteral("Zeitüberschreitung nach 30s"));
  EXPECT_EQ(error.message(), QStringLiteral("Anmeldung: Zeitüberschreitung nach 30s"));
  EXPECT_EQ(error.stepName(), QStringLiteral("Anmeldung"));
  EXPECT_EQ(error.stepMessage(), QStringLiteral("Zeitüberschreitung nach 30s"));
}

TEST(RunStartup, ALibraryThatDoesNotLoadIsLoggedAndTheStartGoesOn) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  {
    QFile junk(QDir(dir.path()).filePath(QStringLiteral("libdiz_matrix.so")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("keine Bibliothek");
  }
  qputenv("DIZ_NATIVE_DIR", dir.path().toUtf8());
  LogCapture capture;
  EXPECT_NO_THROW(diz::testing::runTask(runStartup({std::make_shared<diz::backend::InMemorySecureStore>(), {}})));
  qunsetenv("DIZ_NATIVE_DIR");
  const QStringList lines = capture.linesStartingWith(
      QStringLiteral("[Startup] Native Bibliothek nicht ladbar — weiter über den Ersatzweg: "));
  ASSERT_EQ(lines.size(), 1);
  EXPECT_TRUE(lines.first().contains(QStringLiteral("libdiz_matrix.so"))) << lines.first().toStdString();
}

TEST(RunStartup, ASecureStoreThatCannotBeReachedFailsTheStartWithItsOwnError) {
  // No library to load, so the bridge stays as the other cases find it.
  const QTemporaryDir noLibrary;
  ASSERT_TRUE(noLibrary.isValid());
  qputenv("DIZ_NATIVE_DIR", noLibrary.path().toUtf8());
  auto secureStore = std::make_shared<diz::backend::InMemorySecureStore>();
  secureStore->setReachable(false);
  try {
    diz::testing::runTask(runStartup({secureStore, {}}));
    ADD_FAILURE() << "the start went on";
  } catch (const diz::backend::SecureStorageException& e) {
    EXPECT_EQ(e.ownMessage(), QStringLiteral("Schlüsselbund nicht erreichbar"));
  }
  secureStore->setReachable(true);
  EXPECT_NO_THROW(diz::testing::runTask(runStartup({secureStore, {}})));
  EXPECT_TRUE(secureStore->entries().isEmpty()) << "the start leaves nothing in the store";
  qunsetenv("DIZ_NATIVE_DIR");
}

}  // namespace
