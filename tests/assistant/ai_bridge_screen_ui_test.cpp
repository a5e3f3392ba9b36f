// The assistant bridge's information screen offscreen, without a QML warning, opened the way the
// app opens it: the catalog's personal tool "ai_bridge" builds its page from the screens the
// start registered, and the router shows it. Its download button opens the page the setting
// names and says so when the desktop cannot.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/plugin_wiring.h"
#include "assistant/ai_bridge_controller.h"
#include "backend/storage/preferences_store.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "qml_fixture.h"
#include "shots.h"
#include "ui/snack_bar.h"

#include <QTemporaryDir>

#include "app_plugin_import.h"

namespace diz::assistant {
namespace {

using testing::QmlFixture;

class AiBridgeScreenTest : public QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    ASSERT_TRUE(m_dir.isValid());
    m_preferences = std::make_shared<backend::PreferencesStore>(m_dir.filePath(QStringLiteral("p.json")));
    AiBridgeController::setPreferences(m_preferences);
    // The catalog and its screens, as the start registers them.
    app::registerAppCatalog(m_catalog);
    app::RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    // A first screen to open the tool above: the placeholder of an empty route.
    app::RouteDefinition start;
    start.pattern = QStringLiteral("/");
    start.screen = QStringLiteral("Start");
    app::Router::instance().configure(app::RouteTable({start}), inputs);
    app::Router::instance().go(QStringLiteral("/"));
  }
  void TearDown() override {
    m_engine.reset();
    AiBridgeController::setPreferences(nullptr);
    QmlFixture::TearDown();
    app::Router::instance().reset();
  }

  // The tool opened from the catalog above the router's first screen.
  QQuickItem* openTool() {
    showRouterView(1000, 900);
    const std::shared_ptr<const plugins::PersonalPluginDescriptor> tool =
        m_catalog.personalTools.byId(QStringLiteral("ai_bridge"));
    EXPECT_TRUE(tool && tool->builder);
    if (!tool || !tool->builder) return nullptr;
    const plugins::PluginPage page = tool->builder();
    EXPECT_FALSE(page.placeholder);
    EXPECT_TRUE(plugins::openPluginPage(m_view, page));
    QQuickItem* screen = nullptr;
    EXPECT_TRUE(QTest::qWaitFor([&] {
      screen = shownScreen();
      return screen && screen->objectName() == QStringLiteral("aiBridgeScreen");
    }));
    return screen;
  }
  AiBridgeController* controllerOf(QQuickItem* screen) {
    return screen ? screen->property("controller").value<AiBridgeController*>() : nullptr;
  }

  QTemporaryDir m_dir;
  plugins::PluginCatalog m_catalog;
  std::shared_ptr<backend::PreferencesStore> m_preferences;
};

TEST_F(AiBridgeScreenTest, TheCatalogsToolShowsTheScreenWithItsCardsStepsAndFooter) {
  QQuickItem* screen = openTool();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->property("title").toString(), QStringLiteral("KI-Brücke"));
  for (const char* card : {"aiBridgeIntro", "aiBridgeDownload", "aiBridgeResponsibility", "aiBridgeHelp"}) {
    EXPECT_NE(findItem(screen, QString::fromLatin1(card)), nullptr) << card;
  }
  QQuickItem* button = findItem(screen, QStringLiteral("aiBridgeDownloadButton"));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(textOf(button), QStringLiteral("Brücke herunterladen"));
  EXPECT_TRUE(button->isEnabled());
  QQuickItem* icon = findItem(button, QStringLiteral("aiBridgeDownloadIcon"));
  ASSERT_NE(icon, nullptr) << "the icon of a page opened outside the app";
  EXPECT_TRUE(icon->isVisible());
  EXPECT_GT(icon->width(), 0.0);
  QQuickItem* steps = findItem(screen, QStringLiteral("aiBridgeSteps"));
  ASSERT_NE(steps, nullptr);
  EXPECT_EQ(steps->property("count").toInt(), 4);
  // At most 720 wide, centred in a wider window.
  QQuickItem* intro = findItem(screen, QStringLiteral("aiBridgeIntro"));
  EXPECT_LE(intro->width(), 720.0);
  EXPECT_NEAR(intro->mapToScene(QPointF()).x(), (m_window->width() - intro->width()) / 2, 1.0);
  saveShot(m_window, QStringLiteral("ai_bridge"));
}

TEST_F(AiBridgeScreenTest, TheDownloadButtonOpensTheConfiguredPageAndSaysSoWhenItCannot) {
  const struct {
    const char* name;
    const char* setting;
    bool opens;
    const char* expectedUrl;
  } cases[] = {
      {"the built-in page, opened", nullptr, true, "https://vynora.app/docs/ki-bruecke"},
      {"another page from the setting, opened", "https://bruecke.example/laden", true, "https://bruecke.example/laden"},
      // Last: its snack bar stays for its 4 s.
      {"the desktop refuses", nullptr, false, "https://vynora.app/docs/ki-bruecke"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setting) {
      m_preferences->setString(AiBridgeController::kDownloadUrlKey, QString::fromLatin1(c.setting));
    } else {
      m_preferences->remove(AiBridgeController::kDownloadUrlKey);
    }
    QQuickItem* screen = openTool();
    ASSERT_NE(screen, nullptr);
    AiBridgeController* controller = controllerOf(screen);
    ASSERT_NE(controller, nullptr);
    QList<QUrl> opened;
    controller->setOpener([&opened, &c](const QUrl& url) {
      opened.append(url);
      return c.opens;
    });
    click(m_window, findItem(screen, QStringLiteral("aiBridgeDownloadButton")));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !opened.isEmpty(); }));
    EXPECT_EQ(opened, QList<QUrl>{QUrl(QString::fromLatin1(c.expectedUrl))});
    EXPECT_EQ(ui::SnackBarHost::instance().showing(), !c.opens);
    if (!c.opens) {
      EXPECT_EQ(ui::SnackBarHost::instance().text(), QStringLiteral("Konnte die Seite nicht öffnen."));
    }
    nextCase();
    app::Router::instance().go(QStringLiteral("/"));
  }
}

}  // namespace
}  // namespace diz::assistant
