// The settings tab and its screens offscreen over the app's real settings controller, as the
// start wires them: the rows and their routes, the theme lock with its snack bar, the theme list,
// the two colour sheets, the language picker, the text size sheet, the chat background sheet, the
// app lock's switch behind the device check, the update check and the version taps. No screen
// may warn. With VYNORA_SHOTS_DIR set, the tab, the list and both sheets are saved in German and
// English.

#include "accounts/devices/device_auth.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/app_settings_controller.h"
#include "app/start/session_controller.h"
#include "app/start/settings_wiring.h"
#include "backend/storage/preferences_store.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "settings/settings_screen_hooks.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/colour_text.h"
#include "settings/theme/theme_store.h"
#include "shared/update_checker.h"
#include "shots.h"
#include "ui/snack_bar.h"

#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

#include "app_plugin_import.h"

namespace diz::settings {
namespace {

using testing::runTask;

// Runs the settings screens over a real controller whose preferences lie in a temporary directory.
// SetUp fills the theme store, loads the controller and installs the screens' hooks; showIn then
// loads one QML element in a window of its own. Tests tap rows and compare three places: the drawn
// items, the controller's settings and the stored preferences. Routes are read from the router's
// stack, since no router view is mounted here. The hooks must be in place before a screen is
// shown.
class SettingsScreensUi : public testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    // A fatal failure in SetUp keeps gtest from running the test body, which would otherwise use a
    // null controller.
    ASSERT_TRUE(m_dir.isValid());
    registerBuiltinThemes(m_appParts.themeStore);
    m_preferences = std::make_shared<backend::PreferencesStore>(m_dir.filePath(QStringLiteral("p.json")));
    // The controller and the screens get the same theme store, so a theme selected on the store
    // shows up in the controller's settings.
    m_settings = std::make_shared<app::AppSettingsController>(m_preferences, &m_appParts.themeStore);
    runTask(m_settings->load());
    // Set after the load, so the German texts expected below depend neither on the load nor on the
    // machine's language.
    runTask(m_settings->setLanguage(ui::AppLanguage::german));
    m_session = std::make_shared<app::SessionController>();
    app::installSettingsScreens(m_settings, m_session, &m_appParts.themeStore, m_owner, nullptr);
    app::RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    app::Router::instance().configure(app::appRouteTable(), inputs);
    app::Router::instance().go(QStringLiteral("/"));
  }
  void TearDown() override {
    // The screens go before the hooks they call. The empty hooks then replace this test's, so the
    // next test does not start with a controller that is gone.
    m_engine.reset();
    SettingsScreenHooks::install({});
    app::Router::instance().reset();
    QmlFixture::TearDown();
  }

  // The element alone in a window of this size.
  QQuickItem* showIn(const QByteArray& element, const char* name, int width = 720, int height = 900) {
    // The element is pasted as text into a small QML document, so a test can set anchors or
    // properties inline.
    m_engine->loadData(
        "import QtQuick\nimport QtQuick.Controls\nimport Vynora.Settings\n"
        "ApplicationWindow { width: " +
        QByteArray::number(width) + "; height: " + QByteArray::number(height) + "; visible: true\n" + element + " }\n");
    // A document with an error gives no root object and so null. A second load on the same engine
    // would add another root and also give null, which is why tests that show several screens call
    // nextCase() in between.
    if (m_engine->rootObjects().size() != 1) return nullptr;
    m_window = qobject_cast<QQuickWindow*>(m_engine->rootObjects().first());
    if (!m_window || !QTest::qWaitForWindowExposed(m_window)) return nullptr;
    return findInWindow(m_window, QString::fromLatin1(name));
  }
  // Searches the window anew on each call, so it also finds items made later, such as the rows of
  // a sheet. Needs a successful showIn first.
  QQuickItem* find(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  // False for a missing item as well as for a hidden one. Visibility in Qt Quick includes the
  // parents, but not opacity or being scrolled out of sight.
  bool shown(const char* name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
  // Scrolls the settings list to the row and taps it.
  void tapRow(const char* name) {
    // A failed assert here ends only this helper; the test itself goes on and fails at its next
    // check.
    QQuickItem* row = find(name);
    ASSERT_NE(row, nullptr) << name;
    ASSERT_TRUE(row->isVisible()) << name;
    QQuickItem* list = find("settingsList");
    // Rows outside the settings list are tapped where they stand.
    if (list && row->parentItem() && list->isAncestorOf(row)) {
      auto* content = list->property("contentItem").value<QQuickItem*>();
      // Measured in the list's content, so the value does not depend on how far it is scrolled
      // now. The target is capped at the end of the list: with 1500 of content in a height of 900,
      // a row at 1100 scrolls to 600 and stands at 500 in the list. Content shorter than the list
      // gives 0.
      const qreal top = row->mapToItem(content, QPointF(0, 0)).y();
      const qreal most = std::max<qreal>(0, list->property("contentHeight").toReal() - list->height());
      list->setProperty("contentY", std::min(top, most));
      // The click uses the row's place in the window, so the scroll has to have taken effect
      // first.
      EXPECT_TRUE(QTest::qWaitFor([&] { return row->mapToScene(QPointF(0, 0)).y() >= 0; })) << name;
    }
    click(m_window, row);
  }
  // The item of an opening sheet once it is shown and stands still inside the window.
  bool settledInSheet(const char* name) {
    // Finds the item again on each poll, as a sheet that has just been asked for may not have made
    // it yet.
    return settled([&] { return find(name); });
  }
  bool settled(QQuickItem* item) {
    return settled([item] { return item; });
  }
  // Polls until two looks in a row find the same position. An item that has not begun to slide in
  // also stands still, so its lower edge must be inside the window too: in a height of 900, an
  // item 40 high waiting at 900 ends at 940 and does not count. The start value of -1 keeps the
  // first look from passing.
  bool settled(const std::function<QQuickItem*()>& which) {
    qreal last = -1;
    return QTest::qWaitFor([&] {
      QQuickItem* item = which();
      if (!item || !item->isVisible()) return false;
      const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
      const bool still = box.y() == last;
      last = box.y();
      return still && box.bottom() <= m_window->height();
    });
  }
  // Reads the stored text and not the controller's copy. A missing key gives an empty string, so a
  // test for removal asks the store directly.
  QString pref(const char* key) const { return m_preferences->getString(QString::fromLatin1(key)).value_or(QString()); }
  // Waits for the top entry's route pattern; the stack is checked for entries first, because
  // constLast() needs one.
  bool topIs(const char* pattern) const {
    return QTest::qWaitFor([&] {
      return !app::Router::instance().stack().isEmpty() &&
             app::Router::instance().stack().constLast().pattern == QString::fromLatin1(pattern);
    });
  }
  void backToHome() { app::Router::instance().go(QStringLiteral("/")); }

  // Declared first and so destroyed last: the preferences file lies in it for as long as the
  // members below exist.
  QTemporaryDir m_dir;
  std::shared_ptr<backend::PreferencesStore> m_preferences;
  std::shared_ptr<app::AppSettingsController> m_settings;
  std::shared_ptr<app::SessionController> m_session;
  // Without a signed-in account the owner cannot be checked: no app-lock row.
  std::shared_ptr<accounts::DeviceAuth> m_owner = std::make_shared<accounts::DeviceAuth>();
};

TEST_F(SettingsScreensUi, EveryRowOpensItsRouteAndTheTabReadsTheSettings) {
  ASSERT_NE(showIn("SettingsScreen { anchors.fill: parent }", "settingsScreen"), nullptr)
      << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  // With empty preferences these are the defaults, apart from the language, which SetUp chose.
  EXPECT_EQ(textOf(find("settingsLanguageName")), QStringLiteral("Deutsch"));
  EXPECT_EQ(textOf(find("settingsThemeName")), QStringLiteral("Kein Design"));
  EXPECT_FALSE(shown("settingsThemeNotice")) << "no theme chosen";
  EXPECT_FALSE(shown("settingsUnsent")) << "an empty outbox";
  EXPECT_FALSE(shown("settingsAppLock")) << "the device cannot check its owner";
  EXPECT_FALSE(shown("settingsKeyBackupDot"));
  EXPECT_EQ(textOf(find("settingsFontScaleText")), QStringLiteral("100%"));
  EXPECT_EQ(textOf(find("settingsVersionText")), QStringLiteral("Vynora v0.1.0"));
  EXPECT_FALSE(shown("settingsChatBackgroundThumbnail"));
  saveShot(m_window, QStringLiteral("settings_tab_de"));

  // The row's object name and the route pattern its tap must put on top of the stack.
  const struct {
    const char* row;
    const char* route;
  } rows[] = {
      {"settingsTheme", "/settings/themes"},
      {"settingsPasskey", "/settings/passkey"},
      {"settingsLinkedAccounts", "/settings/connections"},
      {"settingsKeyBackup", "/security/key-backup"},
      {"settingsTwoFactor", "/security/totp"},
      {"settingsStorage", "/settings/storage"},
      {"settingsDevices", "/security/devices"},
      {"settingsUmzug", "/settings/umzug"},
      {"settingsBlockedUsers", "/settings/blocked-users"},
      {"settingsNotifications", "/settings/notifications"},
      {"settingsPrivacy", "/settings/privacy"},
      {"settingsImprint", "/imprint"},
      {"settingsPrivacyPolicy", "/privacy"},
      {"settingsDeleteAccount", "/delete-account"},
  };
  for (const auto& entry : rows) {
    tapRow(entry.row);
    EXPECT_TRUE(topIs(entry.route)) << entry.row;
    // Without this the next row would be judged on a stack that still holds the last route.
    backToHome();
  }

  // The switches write at once and show the stored value.
  tapRow("settingsSendOnEnterSwitch");
  // The tap starts a store that ends later, so the controller is polled; the preference is read
  // after that.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_settings->settings().sendOnEnter; }));
  EXPECT_EQ(m_preferences->getBool(QStringLiteral("sendOnEnter")), true);
  tapRow("settingsDarkModeSwitch");
  // This switch starts out on, so one tap turns it off.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_settings->settings().isDarkMode; }));
  EXPECT_FALSE(find("settingsDarkModeSwitch")->property("checked").toBool());

  // The update check without a newer build.
  tapRow("settingsCheckUpdates");
  // The result comes as a snack bar on the shared host and opens no route.
  ASSERT_TRUE(QTest::qWaitFor([] { return ui::SnackBarHost::instance().showing(); }));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), QStringLiteral("Du hast die neueste Fassung."));

  // Seven quick taps on the version line open the debug protocol.
  for (int i = 0; i < 6; ++i) tapRow("settingsVersion");
  // Six taps must still leave the home route on top, so a count that ends too early fails here;
  // the seventh opens the protocol.
  EXPECT_EQ(app::Router::instance().stack().constLast().pattern, QStringLiteral("/"));
  tapRow("settingsVersion");
  EXPECT_TRUE(topIs("/settings/native-protokoll"));
}

TEST_F(SettingsScreensUi, AChosenThemeLocksTheAppearanceRowsAndItsSnackBarLeadsToTheList) {
  runTask(m_appParts.themeStore.select(QStringLiteral("bundled_warm_sunset")));
  // Selected on the store, the choice reaches the controller by itself; the screen is shown only
  // once it has, so it is locked from the start.
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_settings->settings().activeThemeId.has_value(); }));
  ASSERT_NE(showIn("SettingsScreen { anchors.fill: parent }", "settingsScreen"), nullptr);
  ASSERT_TRUE(shown("settingsThemeNotice"));
  const QString name = textOf(find("settingsThemeName"));
  // The name becomes part of the expected notice below. These two checks keep an empty name or the
  // no-theme text from making that comparison pass.
  EXPECT_FALSE(name.isEmpty());
  EXPECT_NE(name, QStringLiteral("Kein Design"));
  EXPECT_EQ(textOf(find("settingsThemeNoticeText")), QStringLiteral("Das Design „") + name +
                                                         QStringLiteral("\" bestimmt Farben und Hell/Dunkel. Unter "
                                                                        "„Design\" auf „Kein Design\" stellen, um "
                                                                        "selbst zu wählen."));
  for (const char* row : {"settingsDarkMode", "settingsAccentColor", "settingsBackgroundColor"}) {
    // A locked row is only dimmed. It stays visible, so tapRow can still reach it and the lock can
    // answer.
    EXPECT_DOUBLE_EQ(find(row)->opacity(), 0.4) << row;
  }
  const bool darkBefore = m_settings->settings().isDarkMode;
  // A tap where the switch shows ends on the row's lock.
  QQuickItem* darkSwitch = find("settingsDarkModeSwitch");
  QQuickItem* lock = findItem(find("settingsDarkMode"), QStringLiteral("settingsRowLock"));
  ASSERT_NE(darkSwitch, nullptr);
  ASSERT_NE(lock, nullptr);
  // The middle of the switch is converted to the lock's coordinates, so the tap lands where a user
  // would aim for the switch. If the lock let it through, the dark mode setting compared below
  // would change.
  ASSERT_TRUE(diz::testing::clickThroughAt(
      m_window, lock, lock->mapFromItem(darkSwitch, QPointF(darkSwitch->width() / 2, darkSwitch->height() / 2))));
  ASSERT_TRUE(QTest::qWaitFor([] { return ui::SnackBarHost::instance().showing(); }));
  EXPECT_EQ(ui::SnackBarHost::instance().text(), textOf(find("settingsThemeNoticeText")));
  EXPECT_EQ(ui::SnackBarHost::instance().actionLabel(), QStringLiteral("Design"));
  EXPECT_EQ(m_settings->settings().isDarkMode, darkBefore) << "the switch is not reached";
  tapRow("settingsAccentColor");
  EXPECT_FALSE(shown("colourSheetPresets")) << "a locked row opens no sheet";
  // Runs the action on the host itself, without clicking the label; it must both open the list and
  // take the snack bar away.
  ui::SnackBarHost::instance().triggerAction();
  EXPECT_TRUE(topIs("/settings/themes"));
  EXPECT_FALSE(ui::SnackBarHost::instance().showing());

  // A chosen id that names no known theme keeps the rows locked under the id itself.
  runTask(m_settings->onThemeChosen(QStringLiteral("verein_gruen"), 99));
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("settingsThemeName")) == QStringLiteral("verein_gruen"); }));
  EXPECT_TRUE(shown("settingsThemeNotice"));
}

TEST_F(SettingsScreensUi, TheThemeListSelectsACardAndNoThemeShowsTheDefaultsHint) {
  ASSERT_NE(showIn("ThemeListScreen { anchors.fill: parent }", "themeListScreen"), nullptr)
      << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(textOf(find("themeListTitle")), QStringLiteral("Designs"));
  EXPECT_TRUE(shown("noThemeCheck"));
  EXPECT_EQ(textOf(find("noThemeHint")), QStringLiteral("Ohne eigene Wahl gilt „Mitternachtsblau\""));
  // Cards are addressed by position below, so the test depends on the order in which the built-in
  // themes are registered.
  const QList<QQuickItem*> cards = findItems(m_window->contentItem(), QStringLiteral("themeCard"));
  ASSERT_EQ(cards.size(), 5) << "the five built-in themes in order";
  saveShot(m_window, QStringLiteral("theme_list_de"));

  // The first built-in theme sets no colours of its own: its swatches all show the divider.
  const QList<QQuickItem*> swatches = findItems(cards.first(), QStringLiteral("themeSwatch"));
  ASSERT_EQ(swatches.size(), 5);
  for (QQuickItem* swatch : swatches) {
    EXPECT_EQ(swatch->property("color").value<QColor>(), m_appParts.theme.divider());
  }
  // A theme that sets its colours shows them in order.
  const AppTheme* sunset = m_appParts.themeStore.theme(QStringLiteral("bundled_warm_sunset"));
  ASSERT_NE(sunset, nullptr);
  // The third card is the sunset theme. Its first two swatches are compared with the theme's own
  // entries, primary and then background, so the test needs no colour values of its own.
  const QList<QQuickItem*> own = findItems(cards.at(2), QStringLiteral("themeSwatch"));
  ASSERT_EQ(own.size(), 5);
  EXPECT_EQ(own.at(0)->property("color").value<QColor>(), parseHexColor(sunset->colour("primary").value_or(QString())));
  EXPECT_EQ(own.at(1)->property("color").value<QColor>(),
            parseHexColor(sunset->colour("background").value_or(QString())));
  click(m_window, cards.first());
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return m_settings->settings().activeThemeId == QStringLiteral("bundled_dark_default"); }));
  // The setting changes first and the list redraws after it, so each gets its own wait.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("noThemeCheck"); }));
  // The cards are fetched again, so the check does not rely on items from before the choice.
  EXPECT_TRUE(findItems(m_window->contentItem(), QStringLiteral("themeCard")).first()->property("selected").toBool());
  EXPECT_FALSE(shown("noThemeHint"));

  // With a custom accent and no theme: "Kein Design" without the hint.
  click(m_window, find("noThemeRow"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_settings->settings().activeThemeId.has_value(); }));
  // The hint names the look that applies when nothing is chosen; an accent of the user's own is a
  // choice, so the hint has to go although no theme is set.
  runTask(m_settings->setAccentColor(QColor(0xE5, 0x39, 0x35)));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("noThemeCheck") && !shown("noThemeHint"); }));
}

TEST_F(SettingsScreensUi, TheAccentSheetStoresAPresetAndASliderOnlyAtTheEndOfItsMove) {
  ASSERT_NE(showIn("SettingsScreen { anchors.fill: parent }", "settingsScreen"), nullptr);
  tapRow("settingsAccentColor");
  // The sheet slides in, and clicks are aimed at window positions, so nothing in it is tapped
  // before it stands still.
  ASSERT_TRUE(settledInSheet("colourSheetPresets"));
  EXPECT_EQ(textOf(find("colourSheetTitle")), QStringLiteral("Akzentfarbe"));
  EXPECT_FALSE(shown("colourSheetReset")) << "only the background sheet resets";
  QQuickItem* presets = find("colourSheetPresets");
  ASSERT_NE(presets, nullptr);
  const QList<QQuickItem*> chips = findItems(presets, QStringLiteral("colourChoice"));
  ASSERT_EQ(chips.size(), 10);
  EXPECT_EQ(textOf(findItem(chips.first(), QStringLiteral("colourChoiceName"))), QStringLiteral("Blau"));
  // The default accent is none of the ten presets, so no chip carries a mark yet.
  for (QQuickItem* chip : chips) EXPECT_FALSE(findItem(chip, QStringLiteral("colourChoiceCheck"))->isVisible());
  ASSERT_TRUE(settled(chips.first()));
  click(m_window, chips.first());
  // The text has its alpha last: 2C, 6B, ED and then FF for opaque. Qt's own eight-digit form puts
  // alpha first, so the two must not be mixed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return pref("accentColorHex") == QStringLiteral("#2C6BEDFF"); }));
  EXPECT_EQ(m_settings->settings().accentColor, QColor(0x2C, 0x6B, 0xED));
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return findItem(chips.first(), QStringLiteral("colourChoiceCheck"))->isVisible(); }));
  saveShot(m_window, QStringLiteral("accent_sheet_de"));

  // Dragging the hue slider moves the preview; the colour is stored when the drag ends.
  QQuickItem* hue = find("hueSlider");
  QQuickItem* preview = find("colourSheetPreview");
  // Taken before the press, so any change seen while the button is held comes from the drag.
  const QColor before = preview->property("color").value<QColor>();
  // From a fifth to three fifths of the slider, a move wide enough to change the hue clearly.
  // Scene coordinates are what the window's mouse events expect.
  const QPointF start = hue->mapToScene(QPointF(hue->width() * 0.2, hue->height() / 2));
  const QPointF end = hue->mapToScene(QPointF(hue->width() * 0.6, hue->height() / 2));
  // Press, move and release are sent one by one, because the check in between needs the button
  // still held down.
  QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, start.toPoint());
  QTest::mouseMove(m_window, end.toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return preview->property("color").value<QColor>() != before; }));
  EXPECT_EQ(pref("accentColorHex"), QStringLiteral("#2C6BEDFF")) << "nothing stored while dragging";
  QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, end.toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return pref("accentColorHex") != QStringLiteral("#2C6BEDFF"); }));
  // Compared with the preview and not with a fixed colour, as the exact hue depends on where the
  // pixels fall.
  EXPECT_EQ(pref("accentColorHex"), colorToHexText(preview->property("color").value<QColor>()))
      << "the colour shown is the one stored";
  // The dragged colour matches no preset, so the first chip's mark must be gone too.
  for (QQuickItem* chip : chips) EXPECT_FALSE(findItem(chip, QStringLiteral("colourChoiceCheck"))->isVisible());
}

// Both colour sheets open at their own share of the window and follow a drag of their handle
// between 0.4 and 0.9 without snapping; dragged down to the shortest they close.
TEST_F(SettingsScreensUi, TheColourSheetsFollowADragOfTheirHandleAndCloseAtTheShortest) {
  // The row to tap, the sheet's object name and its opening height as a share of the window's.
  struct Case {
    const char* row;
    const char* sheet;
    qreal opensAt;
  };
  ASSERT_NE(showIn("SettingsScreen { anchors.fill: parent }", "settingsScreen"), nullptr);
  for (const Case& c : {Case{"settingsAccentColor", "accentColorSheet", 0.7},
                        Case{"settingsBackgroundColor", "backgroundColorSheet", 0.75}}) {
    tapRow(c.row);
    QObject* sheet = nullptr;
    // The sheet is searched for among all objects because it need not be an item in the window;
    // find() returns only items.
    for (QObject* object : m_window->findChildren<QObject*>()) {
      if (object->objectName() == QString::fromLatin1(c.sheet)) sheet = object;
    }
    ASSERT_NE(sheet, nullptr) << c.sheet;
    // The sheet's entry has ended: its handle stands where a press finds it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return sheet->property("opened").toBool(); })) << c.sheet;
    const qreal window = m_window->height();
    // In a window 900 high the accent sheet opens at 630 and the background sheet at 675; one
    // pixel is allowed for rounding.
    EXPECT_NEAR(sheet->property("height").toReal(), window * c.opensAt, 1) << c.sheet;
    QQuickItem* handle = nullptr;
    for (QQuickItem* item : m_window->findChildren<QQuickItem*>()) {
      // Both sheets name their handle alike, so in the second round only visibility tells the open
      // sheet's handle from the other's.
      if (item->objectName() == QStringLiteral("colourSheetHandle") && item->isVisible()) handle = item;
    }
    ASSERT_NE(handle, nullptr) << c.sheet;
    // Drags by a distance in pixels, negative for up. The handle's place is read anew for each
    // drag, since it moves with the sheet. Each of the 12 moves is worked out from the start
    // point, so rounding does not add up: for -90, the fourth move stands at -30.
    const auto drag = [&](qreal by) {
      const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
      const int steps = 12;
      QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, from);
      for (int i = 1; i <= steps; ++i) QTest::mouseMove(m_window, from + QPoint(0, qRound(by * i / steps)));
      QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, qRound(by)));
    };
    // Up by 90 of 900 pixels: 630 becomes 720 and 675 becomes 765. Both stay below the limit of
    // 0.9, which is 810, so the height must follow the drag exactly.
    drag(-window * 0.1);
    EXPECT_TRUE(QTest::qWaitFor([&] {
      return std::abs(sheet->property("height").toReal() - window * (c.opensAt + 0.1)) < 2;
    })) << c.sheet
        << ": taller by the drag, without snapping: " << sheet->property("height").toReal();
    EXPECT_TRUE(sheet->property("opened").toBool()) << c.sheet;
    // Far past the shortest: it stops there and closes.
    drag(window * 0.7);
    // Waits until the sheet is hidden, which also clears the way for the next round's tap on a row
    // behind it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !sheet->property("visible").toBool(); }))
        << c.sheet << ": closed at the shortest, height " << sheet->property("height").toReal();
  }
}

TEST_F(SettingsScreensUi, TheBackgroundSheetPicksBlackAndItsResetClosesIt) {
  ASSERT_NE(showIn("SettingsScreen { anchors.fill: parent }", "settingsScreen"), nullptr);
  tapRow("settingsBackgroundColor");
  // The reset button belongs to this sheet only, so finding it at rest also shows that the right
  // sheet has opened.
  ASSERT_TRUE(settledInSheet("colourSheetReset"));
  EXPECT_EQ(textOf(find("colourSheetTitle")), QStringLiteral("Hintergrundfarbe"));
  EXPECT_FALSE(shown("colourSheetPreview")) << "no custom background yet";
  const QList<QQuickItem*> chips = findItems(find("colourSheetPresets"), QStringLiteral("colourChoice"));
  ASSERT_EQ(chips.size(), 10);
  // Taken by position; the name check on the next line fails if the presets are ever put in
  // another order.
  QQuickItem* black = chips.at(5);
  EXPECT_EQ(textOf(findItem(black, QStringLiteral("colourChoiceName"))), QStringLiteral("Schwarz"));
  ASSERT_TRUE(settled(black));
  click(m_window, black);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pref("backgroundColorHex") == QStringLiteral("#000000FF"); }));
  // The colour and the flag are two separate preferences. Choosing black has to set both, so that
  // it counts as a background of the user's own.
  EXPECT_EQ(m_preferences->getBool(QStringLiteral("useCustomBackground")), true);
  QQuickItem* check = findItem(black, QStringLiteral("colourChoiceCheck"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return check->isVisible(); }));
  EXPECT_EQ(check->property("color").value<QColor>(), QColor(Qt::white)) << "a white mark on a dark preset";
  // The border is a grouped property, so it is read as an object first and its width from that.
  // The chosen preset has a ring 3 wide.
  EXPECT_EQ(findItem(black, QStringLiteral("colourChoiceDisc"))
                ->property("border")
                .value<QObject*>()
                ->property("width")
                .toReal(),
            3);
  EXPECT_TRUE(shown("colourSheetPreview"));
  saveShot(m_window, QStringLiteral("background_sheet_de"));

  click(m_window, find("colourSheetReset"));
  // The store is asked directly because pref() would give an empty string for a removed key and
  // for an empty one alike. The reset removes the colour but keeps the flag, set to false.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_preferences->getString(QStringLiteral("backgroundColorHex")); }));
  EXPECT_EQ(m_preferences->getBool(QStringLiteral("useCustomBackground")), false);
  EXPECT_TRUE(QTest::qWaitFor([&] { return !shown("colourSheetReset"); })) << "the reset closes the sheet";
}

TEST_F(SettingsScreensUi, TheLanguagePickerStoresAnotherLanguageAndTheTabRedrawsInIt) {
  ASSERT_NE(showIn("SettingsScreen { anchors.fill: parent }", "settingsScreen"), nullptr);
  tapRow("settingsLanguage");
  ASSERT_TRUE(settledInSheet("languageRow_de"));
  // Exactly one of the two rows is marked, the one for the language SetUp chose.
  EXPECT_TRUE(findItem(find("languageRow_de"), QStringLiteral("languageCheck"))->isVisible());
  EXPECT_FALSE(findItem(find("languageRow_en"), QStringLiteral("languageCheck"))->isVisible());
  // The language in force only closes the picker.
  click(m_window, find("languageRow_de"));
  // The picker must be gone before the row is tapped again, or the tap would fall on the closing
  // sheet.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("languageRow_de"); }));
  tapRow("settingsLanguage");
  ASSERT_TRUE(settledInSheet("languageRow_en"));
  click(m_window, find("languageRow_en"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return pref("appLanguage") == QStringLiteral("en"); }));
  // The screen is not loaded again: the texts already on show must change with the language.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("settingsThemeName")) == QStringLiteral("No Theme"); }));
  EXPECT_EQ(textOf(find("settingsLanguageName")), QStringLiteral("English"));
  // Reaching the language row may have scrolled the list; the picture is taken from its top.
  find("settingsList")->setProperty("contentY", 0);
  saveShot(m_window, QStringLiteral("settings_tab_en"));
}

TEST_F(SettingsScreensUi, TheTextSizeSheetAppliesTheEndOfADragAndItsReset) {
  ASSERT_NE(showIn("SettingsScreen { anchors.fill: parent }", "settingsScreen"), nullptr);
  tapRow("settingsFontScale");
  ASSERT_TRUE(settledInSheet("fontScaleSlider"));
  // At 100% there is nothing to reset.
  EXPECT_FALSE(find("fontScaleReset")->property("enabled").toBool());
  QQuickItem* slider = find("fontScaleSlider");
  // One pixel short of the width, as a click on the edge itself would fall outside the slider. The
  // last pixel must give the full 1.5.
  const QPointF right = slider->mapToScene(QPointF(slider->width() - 1, slider->height() / 2));
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, right.toPoint());
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_preferences->getDouble(QStringLiteral("fontScale")) == 1.5; }));
  EXPECT_EQ(textOf(find("fontScalePercent")), QStringLiteral("150%"));
  // The row behind the open sheet follows the stored value too.
  ASSERT_TRUE(QTest::qWaitFor([&] { return textOf(find("settingsFontScaleText")) == QStringLiteral("150%"); }));
  EXPECT_DOUBLE_EQ(m_appParts.theme.textScale(), 1.0) << "the sheet stores; the app root applies";
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("fontScaleReset")->property("enabled").toBool(); }));
  click(m_window, find("fontScaleReset"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return m_preferences->getDouble(QStringLiteral("fontScale")) == 1.0; }));
  // Back at 100% the button is disabled again, as it was when the sheet opened.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !find("fontScaleReset")->property("enabled").toBool(); }));
  EXPECT_EQ(textOf(find("settingsFontScaleText")), QStringLiteral("100%"));
}

TEST_F(SettingsScreensUi, TheChatBackgroundSheetOffersRemovalOnlyWhileAPictureIsSet) {
  ASSERT_NE(showIn("SettingsScreen { anchors.fill: parent }", "settingsScreen"), nullptr);
  tapRow("settingsChatBackground");
  ASSERT_TRUE(settledInSheet("chatBackgroundChoose"));
  EXPECT_EQ(textOf(find("chatBackgroundTitle")), QStringLiteral("Chat-Hintergrund"));
  EXPECT_FALSE(shown("chatBackgroundRemove"));
  // A real picture file, so the setting is given something that can be loaded.
  QImage picture(64, 48, QImage::Format_RGB32);
  picture.fill(Qt::darkCyan);
  const QString file = m_dir.filePath(QStringLiteral("bild.png"));
  ASSERT_TRUE(picture.save(file));
  // Set through the controller while the sheet is open, which skips the file dialog and shows that
  // the open sheet follows the setting.
  runTask(m_settings->setChatBackground(file));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("chatBackgroundRemove"); }));
  click(m_window, find("chatBackgroundRemove"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !m_settings->settings().chatBackgroundUrl.has_value(); }));
  EXPECT_FALSE(m_preferences->getString(QStringLiteral("chatBackgroundUrl")).has_value());
  // The file handed over is gone afterwards, so this has to be one the test made itself, here in
  // its temporary directory.
  EXPECT_FALSE(QFile::exists(file));
}

TEST_F(SettingsScreensUi, TheAppLockSwitchChangesOnlyAfterTheDeviceCheckConfirmed) {
  // The refusal comes first: it leaves the lock off, so the confirmed round starts from the same
  // state.
  for (const bool confirmed : {false, true}) {
    // Starts from the hooks SetUp installed and replaces only the two for the device check; the
    // others, such as the lock's texts, stay.
    SettingsScreenHooks hooks = SettingsScreenHooks::current();
    int asked = 0;
    hooks.canAuthenticate = []() -> QCoro::Task<bool> { co_return true; };
    // Counts into this round's local, so the hooks are installed anew in each round before the
    // screen is shown.
    hooks.authenticate = [&asked, confirmed](QString reason) -> QCoro::Task<bool> {
      EXPECT_EQ(reason, QStringLiteral("Bitte bestätige deine Identität"));
      ++asked;
      co_return confirmed;
    };
    SettingsScreenHooks::install(hooks);
    ASSERT_NE(showIn("SettingsScreen { anchors.fill: parent }", "settingsScreen"), nullptr);
    // Whether the device can check its owner is answered by a coroutine, so the row may appear
    // only after the screen does.
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown("settingsAppLock"); }));
    // The row speaks the lock's own words, which the app's wiring hands in.
    EXPECT_EQ(textOf(findItem(find("settingsAppLock"), QStringLiteral("settingsRowTitle"))),
              QStringLiteral("App-Sperre"));
    EXPECT_EQ(textOf(findItem(find("settingsAppLock"), QStringLiteral("settingsRowSubtitle"))),
              QStringLiteral("Zum Entsperren fragt die App nach deinem Kontopasswort"));
    tapRow("settingsAppLockSwitch");
    ASSERT_TRUE(QTest::qWaitFor([&] { return asked == 1; }));
    auto* controller = find("settingsScreen")->property("controller").value<QObject*>();
    // A refused check changes no setting that could be waited for. The end of the controller's
    // busy state is the sign for both rounds that the tap has been dealt with.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !controller->property("busy").toBool(); }));
    EXPECT_EQ(m_settings->settings().biometricLockEnabled, confirmed);
    // After a refusal the switch itself must show off again and not keep the position the tap gave
    // it.
    EXPECT_EQ(find("settingsAppLockSwitch")->property("checked").toBool(), confirmed);
    nextCase();
  }
}

TEST_F(SettingsScreensUi, InEnglishTheListAndTheSheetsSpeakEnglish) {
  // Set before the screen loads, so this covers a start in English; the switch while a screen is
  // open has its own test.
  runTask(m_settings->setLanguage(ui::AppLanguage::english));
  ASSERT_NE(showIn("ThemeListScreen { anchors.fill: parent }", "themeListScreen"), nullptr);
  EXPECT_EQ(textOf(find("themeListTitle")), QStringLiteral("Themes"));
  EXPECT_EQ(textOf(find("noThemeTitle")), QStringLiteral("No Theme"));
  EXPECT_EQ(textOf(find("noThemeHint")), QStringLiteral("Without a choice of your own, \"Midnight Blue\" applies"));
  saveShot(m_window, QStringLiteral("theme_list_en"));
  nextCase();

  // The first preset differs between the sheets, so its name also tells that the right list of
  // colours is shown.
  const struct {
    const char* row;
    const char* title;
    const char* firstPreset;
    const char* shot;
  } sheets[] = {
      {"settingsAccentColor", "Accent color", "Blue", "accent_sheet_en"},
      {"settingsBackgroundColor", "Background color", "Pure white", "background_sheet_en"},
  };
  for (const auto& sheet : sheets) {
    // Every round loads the settings tab afresh, which works only because nextCase() ran after the
    // screen before it.
    ASSERT_NE(showIn("SettingsScreen { anchors.fill: parent }", "settingsScreen"), nullptr);
    tapRow(sheet.row);
    ASSERT_TRUE(settledInSheet("colourSheetPresets"));
    EXPECT_EQ(textOf(find("colourSheetTitle")), QString::fromUtf8(sheet.title));
    const QList<QQuickItem*> chips = findItems(find("colourSheetPresets"), QStringLiteral("colourChoice"));
    ASSERT_EQ(chips.size(), 10);
    EXPECT_EQ(textOf(findItem(chips.first(), QStringLiteral("colourChoiceName"))),
              QString::fromUtf8(sheet.firstPreset));
    // Waits for the last chip, so the whole set of presets is inside the window and at rest when
    // the picture is taken.
    ASSERT_TRUE(settled(chips.last()));
    saveShot(m_window, QString::fromLatin1(sheet.shot));
    nextCase();
  }
}

}  // namespace
}  // namespace diz::settings
