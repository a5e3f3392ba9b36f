// The start as the app runs it, with the app's keychain store, in a D-Bus session where no
// secret service answers (its ctest entry starts that session; anywhere else the case skips):
// the real Main.qml, offscreen, shows the security failure with the keychain's message.

#include "app/run_startup.h"
#include "app/startup_root.h"
#include "backend/storage/device_stores.h"
#include "backend/storage/keychain_secure_store.h"
#include "backend/storage/preferences_store.h"
#include "elements/material_icons.h"
#include "qml_fixture.h"

#include <QQmlEngineExtensionPlugin>
#include <QTemporaryDir>
#include "app_plugin_import.h"

using namespace diz::app;
using namespace diz::elements;

namespace {

class StartWithoutKeychain : public diz::testing::QmlFixture {
 protected:
  void SetUp() override {
    if (qEnvironmentVariable("VYNORA_TEST_BUS") != QStringLiteral("empty")) {
      GTEST_SKIP() << "needs the empty D-Bus session that its ctest entry starts (dbus-run-session)";
    }
    ASSERT_TRUE(m_noLibrary.isValid());
    ASSERT_TRUE(m_data.isValid());
    // No native library: the start goes on without one and reaches the keychain.
    qputenv("DIZ_NATIVE_DIR", m_noLibrary.path().toUtf8());
    QmlFixture::SetUp();
  }
  void TearDown() override {
    qunsetenv("DIZ_NATIVE_DIR");
    if (m_engine) QmlFixture::TearDown();
  }
  QQuickItem* item(const char* name) const { return findItem(m_window->contentItem(), QString::fromLatin1(name)); }
  bool shows(const char* name) const {
    QQuickItem* found = item(name);
    return found && found->isVisible();
  }

  QTemporaryDir m_noLibrary;
  QTemporaryDir m_data;
};

TEST_F(StartWithoutKeychain, ShowsTheSecurityFailureWithTheKeychainsMessage) {
  const diz::backend::DeviceStores stores{
      std::make_shared<diz::backend::KeychainSecureStore>(QStringLiteral("VynoraTest")),
      std::make_shared<diz::backend::PreferencesStore>(m_data.filePath(QStringLiteral("preferences.json")))};
  int runs = 0;
  auto* root = new StartupRoot(
      [this, stores, &runs] {
        ++runs;
        return runStartup(stores, m_appParts);
      },
      m_engine.get());
  showMain(root);

  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("startupErrorView"); }, 10000));
  const QString message = diz::backend::KeychainSecureStore::unreachableText();
  EXPECT_EQ(textOf(item("errorTitle")), QStringLiteral("Sicherheitsfehler"));
  EXPECT_EQ(textOf(item("errorExplanation")), message);
  EXPECT_EQ(textOf(item("errorDetail")), QStringLiteral("SecureStorageException: ") + message);
  EXPECT_EQ(textOf(item("errorIcon")), MaterialIcons::glyph(MaterialIcons::kLockOutline));
  EXPECT_FALSE(shows("appRoot"));

  // Still no keychain: the retry ends in the same view.
  click(m_window, item("retryButton"));
  EXPECT_EQ(runs, 2);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shows("startupErrorView"); }, 10000));
  EXPECT_EQ(textOf(item("errorTitle")), QStringLiteral("Sicherheitsfehler"));
}

}  // namespace
