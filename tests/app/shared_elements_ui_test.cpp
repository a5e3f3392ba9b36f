// The update banner over a real check on loopback (shown for a newer build, hidden after
// "Später", the note of the manifest in place of the default text) and the screen guard's cover.

#include "backend/base/json.h"
#include "backend/storage/preferences_store.h"
#include "https_fixture.h"
#include "log/debug_log.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "shared/http_client.h"
#include "shared/screen_guard.h"
#include "shared/screen_protection.h"
#include "shared/trusted_roots.h"
#include "shared/update_checker.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>
#include "app_plugin_import.h"
#include "test_text.h"

using namespace diz::shared;
using diz::testing::HttpsFixture;
using diz::testing::runTask;

namespace {

// Loads small QML windows to try the update banner, the screen guard's cover and the app's QML
// singletons. SetUp points an UpdateChecker at a local HTTPS server, with its preferences in a
// temporary directory and opened links collected in a list instead of going to a browser. A banner
// test sets the server's answer before check() runs, and load() wraps the element under test in a
// window that receives the checker. The guard and singleton tests work on m_appParts, the parts
// the base fixture shares with its engines.
class SharedElements : public diz::testing::QmlFixture {
 protected:
  HttpsFixture server{"/docs/downloads/version.json"};
  QTemporaryDir dir;
  diz::log::DebugLog log;
  QList<QUrl> opened;
  // Declared last, so it is destroyed first, while the log it points to and the server, directory
  // and list it uses still exist.
  std::unique_ptr<UpdateChecker> checker;

  void SetUp() override {
    QmlFixture::SetUp();
    UpdateChecker::Options options;
    options.preferences = std::make_shared<diz::backend::PreferencesStore>(dir.filePath(s("preferences.json")));
    options.manifestUrl = QUrl(server.url());
    // The build the manifest is measured against: the tests offer 120 and 130, both newer than
    // 118.
    options.ownBuildText = [] { return s("118"); };
    const QString caFile = server.caFile();
    // The path is captured by value because the checker keeps this factory after SetUp has
    // returned.
    options.newClient = [caFile] { return std::make_unique<HttpClient>(TrustedRoots(caFile).configuration()); };
    options.openExternally = [this](const QUrl& url) { opened.append(url); };
    options.log = &log;
    checker = std::make_unique<UpdateChecker>(std::move(options));
  }
  void TearDown() override {
    // The window's bindings reach the checker through a raw pointer, so the engine goes here,
    // while the checker, a fixture member, is still alive.
    m_engine.reset();
    QmlFixture::TearDown();
  }

  // Writes a Host.qml around `body` and loads it. The window declares `checker` as a required
  // property, so the value has to come with the initial properties, or the window could not be
  // created.
  QQuickWindow* load(const QByteArray& body) {
    QFile file(dir.filePath(s("Host.qml")));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(
        "import QtQuick\nimport QtQuick.Window\nimport Vynora.App\nimport Vynora.Shared\n"
        "Window { id: host; width: 600; height: 400; visible: true\n required property UpdateChecker checker\n" +
        body + "\n}\n");
    // Closing flushes the buffered text to disk; the engine then reads the file by its path.
    file.close();
    return loadWindow(dir.filePath(s("Host.qml")), {{s("checker"), QVariant::fromValue(checker.get())}});
  }
};

// Follows one offer to its end: 120 against 118 shows the banner, the download button passes on
// the manifest's url, and the later button hides the banner again.
TEST_F(SharedElements, TheBannerShowsANewerBuildUntilLater) {
  server.answer(200, R"({"windows": {"build": 120, "version": "2.0", "url": "https://dl.example/s.exe"}})");
  QQuickWindow* window = load("UpdateBanner { objectName: \"banner\"; width: 500; checker: host.checker }");
  ASSERT_NE(window, nullptr);
  QQuickItem* banner = findItem(window->contentItem(), s("banner"));
  ASSERT_NE(banner, nullptr);
  EXPECT_FALSE(banner->isVisible()) << "nothing offered yet";
  runTask(checker->check());
  ASSERT_TRUE(QTest::qWaitFor([&] { return banner->isVisible(); }, 5000));
  EXPECT_EQ(textOf(findItem(banner, s("updateTitle"))), s("Neue Fassung 2.0 verfügbar"));
  EXPECT_EQ(textOf(findItem(banner, s("updateText"))),
            s("Lade die neue Fassung herunter und starte den Installer. Deine Daten bleiben erhalten."));
  click(window, findItem(banner, s("updateDownload")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }, 5000));
  EXPECT_EQ(opened.first(), QUrl(s("https://dl.example/s.exe")));
  click(window, findItem(banner, s("updateLater")));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !banner->isVisible(); }, 5000));
  // Hiding an item in Qt Quick does not change its height, so the collapse needs its own check.
  EXPECT_EQ(banner->height(), 0) << "takes no space";
}

// The check runs before the window exists here, so the banner has to take the offer from the
// checker's present state and cannot rely on a change signal.
TEST_F(SharedElements, TheManifestsNoteTakesThePlaceOfTheDefaultText) {
  server.answer(
      200,
      R"({"windows": {"build": 130, "version": "3.0", "url": "https://dl.example/s.exe", "hinweis": "<b>Neu</b>"}})");
  runTask(checker->check());
  QQuickWindow* window = load("UpdateBanner { objectName: \"banner\"; width: 500; checker: host.checker }");
  ASSERT_NE(window, nullptr);
  QQuickItem* banner = findItem(window->contentItem(), s("banner"));
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->isVisible());
  QQuickItem* text = findItem(banner, s("updateText"));
  EXPECT_EQ(textOf(text), s("<b>Neu</b>"));
  // The text property reads the same in every format, so the comparison above cannot tell whether
  // the tags are rendered; the format can.
  EXPECT_EQ(text->property("textFormat").toInt(), int(Qt::PlainText)) << "the server's text is no markup";
}

// Every engine the app prepares takes the singletons QML reaches from the app's parts, not one
// of its own.
TEST_F(SharedElements, EveryEngineTakesTheAppsOwnSingletons) {
  // Compared by address below: a singleton the engine made for itself would fail even if it held
  // equal values.
  const struct {
    const char* property;
    const QObject* expected;
  } singletons[] = {
      {"theme", &m_appParts.theme},       {"prompt", &m_appParts.passwordPrompt},
      {"guard", &m_appParts.screenGuard}, {"screens", &m_appParts.signInScreens},
      {"tabs", &m_appParts.homeTab},
  };
  // Two rounds with nextCase() between them, so the same objects must serve a second engine as
  // well as the first.
  for (int engine = 0; engine < 2; ++engine) {
    if (engine > 0) nextCase();
    ASSERT_NE(showElement("import Vynora.Shared\nimport Vynora.App\nimport Vynora.Accounts\nimport Vynora.Home",
                          "Item { objectName: 'probe' }", "probe",
                          "property var theme: Theme\nproperty var prompt: PasswordPrompt\n"
                          "property var guard: ScreenGuard\nproperty var screens: SignInScreens\n"
                          "property var tabs: HomeTabRequest"),
              nullptr);
    for (const auto& singleton : singletons) {
      EXPECT_EQ(m_window->property(singleton.property).value<QObject*>(), singleton.expected)
          << singleton.property << " of engine " << engine;
    }
  }
}

TEST_F(SharedElements, TheGuardCoversTheWindowOnlyWhileOnAndInactive) {
  QQuickWindow* window = load("ScreenGuardCover { anchors.fill: parent }");
  ASSERT_NE(window, nullptr);
  QQuickItem* cover = findItem(window->contentItem(), s("screenGuardCover"));
  ASSERT_NE(cover, nullptr);
  EXPECT_FALSE(cover->isVisible()) << "off";
  ScreenGuard& guard = m_appParts.screenGuard;
  EXPECT_EQ(m_engine->singletonInstance<ScreenGuard*>(qmlTypeId("Vynora.Shared", 1, 0, "ScreenGuard")), &guard)
      << "QML's guard is the app's";
  // Set by hand, so the result does not depend on whether the platform gives the test window
  // focus.
  guard.setApplicationState(Qt::ApplicationActive);
  guard.setActive(true);
  EXPECT_FALSE(cover->isVisible()) << "on, the app active";
  for (const Qt::ApplicationState state : {Qt::ApplicationInactive, Qt::ApplicationHidden}) {
    guard.setApplicationState(state);
    EXPECT_TRUE(cover->isVisible()) << "on, the app not active: " << int(state);
  }
  // The loop left the state at hidden, so switching the guard off is the only thing that can
  // uncover the window. The protection steps below rely on that state too.
  guard.setActive(false);
  EXPECT_FALSE(cover->isVisible()) << "off, the app not active";

  // The app's protection drives this guard through the host's channel.
  m_appParts.screenProtection.setRequired(true);
  EXPECT_TRUE(m_appParts.screenProtection.applied());
  EXPECT_TRUE(cover->isVisible()) << "the space demands it";
  m_appParts.screenProtection.setRequired(false);
  EXPECT_FALSE(cover->isVisible());
  guard.setApplicationState(Qt::ApplicationActive);
}

}  // namespace
