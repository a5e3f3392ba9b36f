// The settings tab of the composed app on the real native library against the local servers: a
// signed-in account opens the tab from the home screen's rail, picks a theme in the theme list
// (written to the account data), frees the colours again, picks an accent in its sheet, and
// walks into the language picker, the text size, background colour and chat background sheets;
// seven taps on the version line open the debug protocol, whose copy lands on the clipboard.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/app_settings_controller.h"
#include "app/start/settings_wiring.h"
#include "backend/storage/in_memory_secure_store.h"
#include "composed_app_flow.h"
#include "qml_fixture.h"
#include "server_calls.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/theme_store.h"
#include "shared/update_checker.h"
#include "shots.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

#include <functional>

#include "app_plugin_import.h"

namespace diz::app {
namespace {

using testing::runTask;

class SettingsFlow : public ComposedAppFlow, protected testing::QmlScreens, protected testing::ServerCalls {
 protected:
  SettingsFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}

  void SetUp() override {
    ComposedAppFlow::SetUp();
    startQml();
    settings::registerBuiltinThemes(parts.themeStore);
    settings = std::make_shared<AppSettingsController>(preferences, &parts.themeStore);
    runTask(settings->load());
    runTask(settings->setLanguage(ui::AppLanguage::german));
    installSettingsScreens(settings, session, &parts.themeStore, composition->ownerCheck(), nullptr);
    RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
  }
  void TearDown() override {
    m_engine.reset();
    Router::instance().reset();
    finishQml();
    settings.reset();
    ComposedAppFlow::TearDown();
  }

  void registerAccount(const std::string& localpart) { ASSERT_FALSE(registration(localpart).is_null()); }
  // The account's theme choice as the server keeps it; empty while none.
  std::string themeOnServer() {
    const nlohmann::json choice = callJson("GET", graph->mirrorService().accessToken()->toStdString(),
                                           "/_matrix/client/v3/user/" + graph->mirrorService().userId()->toStdString() +
                                               "/account_data/" + settings::ThemeStore::kAccountDataType.toStdString());
    return choice.is_null() ? std::string() : choice.value("theme_id", std::string());
  }

  QQuickItem* find(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  bool shown(const char* name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  // The item once it is shown and stands still inside the window (a sheet has opened).
  bool settled(const std::function<QQuickItem*()>& which) {
    QPointF last(-1, -1);
    return QTest::qWaitFor([&] {
      QQuickItem* item = which();
      if (!item || !item->isVisible()) return false;
      const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      const bool still = box.topLeft() == last;
      last = box.topLeft();
      return still && box.bottom() <= m_window->height() && box.y() >= 0 && box.x() >= 0 &&
             box.right() <= m_window->width();
    });
  }
  bool settled(const char* name) {
    return settled([&] { return find(name); });
  }
  // Scrolls the settings list to the row and taps it.
  void tapRow(const char* name) {
    QQuickItem* row = find(name);
    ASSERT_NE(row, nullptr) << name;
    QQuickItem* list = find("settingsList");
    ASSERT_NE(list, nullptr);
    auto* content = list->property("contentItem").value<QQuickItem*>();
    const qreal top = row->mapToItem(content, QPointF(0, 0)).y();
    const qreal most = std::max<qreal>(0, list->property("contentHeight").toReal() - list->height());
    list->setProperty("contentY", std::min(top, most));
    ASSERT_TRUE(settled(name)) << name;
    click(m_window, row);
  }
  bool topIs(const char* pattern) const {
    return QTest::qWaitFor([&] {
      return !Router::instance().stack().isEmpty() &&
             Router::instance().stack().constLast().pattern == QString::fromLatin1(pattern);
    });
  }
  // Back from a pushed screen, once the home screen stands again.
  bool backToMain() {
    return Router::instance().back() &&
           QTest::qWaitFor([&] { return shownScreen() && shownScreen()->objectName() == u"mainScreen"; });
  }
  void closeSheet() { QTest::keyClick(m_window, Qt::Key_Escape); }

  std::shared_ptr<AppSettingsController> settings;
};

TEST_F(SettingsFlow, FromTheTabAThemeIsPickedThenTheAccentEachSheetOpensAndTheProtocolIsCopied) {
  registerAccount("greta");
  accounts::SignInController& controller = composition->controller();
  ASSERT_TRUE(runTask(controller.signInWithPassword(q(account("greta")), QString::fromLatin1(kPassword)), 120000))
      << controller.errorTextOrEmpty().toStdString();

  Router::instance().go(QStringLiteral("/"));
  ASSERT_NO_FATAL_FAILURE(showRouterView(720, 900));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findItems(m_window->contentItem(), QStringLiteral("railTab")).size() == 5; }));
  click(m_window, findItems(m_window->contentItem(), QStringLiteral("railTab")).at(4));
  ASSERT_TRUE(settled("settingsLanguage")) << "the settings tab shows";
  EXPECT_EQ(textOf(find("settingsThemeName")), QStringLiteral("Kein Design"));

  // The theme list through its row; a card's tap chooses the theme and writes it to the account.
  tapRow("settingsTheme");
  ASSERT_TRUE(topIs("/settings/themes"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownScreen() && shownScreen()->objectName() == u"themeListScreen"; }));
  ASSERT_TRUE(settled([&] {
    const QList<QQuickItem*> cards = findItems(shownScreen(), QStringLiteral("themeCard"));
    return cards.size() == 5 ? cards.at(1) : nullptr;
  }));
  click(m_window, findItems(shownScreen(), QStringLiteral("themeCard")).at(1));
  ASSERT_TRUE(QTest::qWaitFor([&] { return settings->settings().activeThemeId == u"bundled_midnight_blue"; }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return themeOnServer() == "bundled_midnight_blue"; }, 30000));
  ASSERT_TRUE(backToMain());
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("settingsThemeNotice"); }));
  EXPECT_EQ(textOf(find("settingsThemeName")), QStringLiteral("Mitternachtsblau"));

  // Back to no theme, which frees the accent; "Blau" in its sheet becomes the accent.
  tapRow("settingsTheme");
  ASSERT_TRUE(topIs("/settings/themes"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownScreen() && shownScreen()->objectName() == u"themeListScreen"; }));
  ASSERT_TRUE(settled("noThemeRow"));
  click(m_window, find("noThemeRow"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !settings->settings().activeThemeId.has_value(); }));
  ASSERT_TRUE(backToMain());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("settingsThemeNotice"); }));
  tapRow("settingsAccentColor");
  ASSERT_TRUE(settled("colourSheetPresets"));
  QQuickItem* blue = findItems(find("colourSheetPresets"), QStringLiteral("colourChoice")).first();
  ASSERT_TRUE(settled([blue] { return blue; }));
  click(m_window, blue);
  ASSERT_TRUE(QTest::qWaitFor([&] { return settings->settings().accentColor == QColor(0x2C, 0x6B, 0xED); }));
  EXPECT_EQ(preferences->getString(QStringLiteral("accentColorHex")), QStringLiteral("#2C6BEDFF"));
  ASSERT_TRUE(QTest::qWaitFor(
      [&] { return find("settingsAccentDot")->property("color").value<QColor>() == QColor(0x2C, 0x6B, 0xED); }));
  closeSheet();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("colourSheetPresets"); }));

  // Every other sheet of the tab opens from its row and closes again.
  const struct {
    const char* row;
    const char* inside;
  } sheets[] = {
      {"settingsLanguage", "languageRow_de"},
      {"settingsBackgroundColor", "colourSheetReset"},
      {"settingsChatBackground", "chatBackgroundChoose"},
      {"settingsFontScale", "fontScaleSlider"},
  };
  for (const auto& sheet : sheets) {
    tapRow(sheet.row);
    ASSERT_TRUE(settled(sheet.inside)) << sheet.row;
    closeSheet();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shown(sheet.inside); })) << sheet.row;
  }

  // Seven quick taps on the version line open the debug protocol; its copy is the whole export
  // with the signed-in account in the status rows.
  tapRow("settingsVersion");
  for (int tap = 1; tap < 7; ++tap) click(m_window, find("settingsVersion"));
  ASSERT_TRUE(topIs("/settings/native-protokoll"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shownScreen() && shownScreen()->objectName() == u"debugLogScreen"; }));
  QGuiApplication::clipboard()->clear();
  ASSERT_TRUE(settled("debugCopyButton"));
  click(m_window, find("debugCopyButton"));
  ASSERT_TRUE(QTest::qWaitFor([] { return !QGuiApplication::clipboard()->text().isEmpty(); }));
  const QString copied = QGuiApplication::clipboard()->text();
  EXPECT_TRUE(copied.startsWith(QStringLiteral("=== DIZ Debug-Protokoll ===\n"))) << copied.left(200).toStdString();
  EXPECT_TRUE(copied.contains(QStringLiteral("Konto: ") + *graph->mirrorService().userId())) << copied.toStdString();
  EXPECT_TRUE(copied.contains(QStringLiteral("--- Die letzten Zeilen ---"))) << copied.toStdString();
  saveShot(m_window, QStringLiteral("debug-protocol-signed-in"));
  ASSERT_TRUE(backToMain());

  runTask(controller.signOut(), 60000);
}

}  // namespace
}  // namespace diz::app
