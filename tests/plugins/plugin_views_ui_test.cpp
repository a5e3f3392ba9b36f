// The shared plugin screens offscreen without a QML warning and without a signed-in account: the
// hub's sections and favourite sheet over an account's catalog, the empty rail and the empty list
// of unsaved changes.

#include "app/app_parts.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/plugin_wiring.h"
#include "language_scope.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/family_registry.h"
#include "probe_family/probe_family.h"
#include "qml_fixture.h"
#include "test_catalog.h"

#include <QQuickItem>
#include <QSignalSpy>

#include "app_plugin_import.h"

namespace diz::plugins::views_ui {
namespace {

using testing::QmlFixture;

// Both helpers look items up by object name in the fixture's window. find gives null for a missing
// item and also returns hidden ones. shown is false for a missing item as well as for a hidden
// one, so EXPECT_FALSE(shown(...)) accepts either, while a check of find against null tests
// existence alone.
class PluginViewsUi : public QmlFixture {
 protected:
  QQuickItem* find(const char* name) const { return findInWindow(m_window, QString::fromLatin1(name)); }
  bool shown(const char* name) const {
    QQuickItem* item = find(name);
    return item && item->isVisible();
  }
};

// This test registers no catalog and makes no account. The rail must still load without an error:
// showElement has to return it, and only then is its visibility judged.
TEST_F(PluginViewsUi, WithoutAnAccountTheRailIsHiddenAndNothingIsUnsaved) {
  QQuickItem* rail = showElement("import Vynora.PluginViews", "FavoritesRail { height: 300 }", "favoritesRail");
  ASSERT_NE(rail, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_FALSE(rail->isVisible()) << "no favourites: no rail entries and no divider";
  EXPECT_FALSE(shown("favoritesRailDivider"));
  nextCase();

  QQuickItem* entries =
      showElement("import Vynora.PluginViews", "AccountToolsEntries { width: 400 }", "accountToolsEntries");
  ASSERT_NE(entries, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(shown("accountToolsHubEntry"));
  EXPECT_FALSE(shown("accountUnsavedChangesEntry")) << "only while the outbox holds entries";
}

TEST_F(PluginViewsUi, AToolCardCutsItsDescriptionAfterFourLinesAndShowsTheFavouritesStar) {
  struct Case {
    const char* description;
    bool favorite;
    int lines;
    bool cut;
    const char* endIcon;
  };
  // The text is 44 characters repeated 12 times, 528 in all, far more than four lines at width
  // 360. Case keeps only a raw pointer into this array, so the array must outlive the cases.
  const QByteArray longText = QByteArray("Ein Werkzeug mit einer langen Beschreibung, ").repeated(12);
  const std::vector<Case> cases{
      {"Kurz", false, 1, false, "toolTileChevron"},
      {longText.constData(), true, 4, true, "toolTileStar"},
  };
  for (const Case& c : cases) {
    // The card is built as QML source. The parentheses around the braces make the tool an object
    // literal instead of a script block. The description is pasted between quotes unescaped, so a
    // case's text may hold no quote, backslash or line break.
    const QByteArray card = "ToolCard { width: 360; tool: ({ id: \"notes\", title: \"Notizen\", description: \"" +
                            QByteArray(c.description) +
                            "\", icon: 0xE5CC, mirrored: false, favorite: " + (c.favorite ? "true" : "false") + " }) }";
    QQuickItem* shownCard = showElement("import Vynora.PluginViews", card, "toolTile_notes");
    ASSERT_NE(shownCard, nullptr) << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
    QQuickItem* description = find("toolTileDescription");
    ASSERT_NE(description, nullptr);
    // The line count alone can't tell a text that just fills four lines from one that was cut
    // there; the truncated property settles it.
    EXPECT_EQ(description->property("lineCount").toInt(), c.lines) << c.lines;
    EXPECT_EQ(description->property("truncated").toBool(), c.cut) << c.lines;
    EXPECT_NE(find(c.endIcon), nullptr) << c.endIcon;
    EXPECT_EQ(textOf(find("toolTileTitle")), QStringLiteral("Notizen"));
    nextCase();
  }
}

TEST_F(PluginViewsUi, TheHubOpensASectionAndClosesTheFavouriteSheetWithoutAChange) {
  app::registerAppCatalog(*m_appParts.catalog);
  // The account is made from the catalog after its rows are registered, and it has to live until
  // the engine is gone at the end of the test.
  const testing::CatalogAccount account(m_appParts.catalog);
  app::RouterSlots inputs;
  inputs.signedIn = [] { return true; };
  inputs.onboardingDone = [] { return true; };
  // The router gets its table and its slots before the view is shown and before go is called. Both
  // slots answer true, so neither sign-in nor onboarding stands between the test and the hub.
  app::Router::instance().configure(app::appRouteTable(), inputs);
  showRouterView(600, 1400);
  app::Router::instance().go(QStringLiteral("/solo-plugins"));
  QQuickItem* screen = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    screen = shownScreen();
    return screen && screen->objectName() == QStringLiteral("toolsPage");
  }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("toolSectionHeader_games"); }));
  EXPECT_EQ(find("toolSection_favorites"), nullptr);
  EXPECT_EQ(find("toolTile_dice"), nullptr) << "the games start closed";
  click(m_window, find("toolSectionHeader_games"));
  // A new item starts at y 0. Waiting for y > 0 means the layout has placed the card, so the
  // positions computed from it below are its real ones.
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("toolTile_dice") && find("toolTile_dice")->y() > 0; }));
  EXPECT_NE(find("toolTileChevron"), nullptr) << "no favourite: a chevron";

  QQuickItem* tile = find("toolTile_dice");
  // The middle of the card in window coordinates, which the mouse events need: a card of 360 by 80
  // at (16, 200) gives (196, 240).
  const QPoint centre = tile->mapToScene(QPointF(tile->width() / 2, tile->height() / 2)).toPoint();
  // Press and release are sent apart because the sheet opens while the button is held; a plain
  // click would open the tool instead. The wait has 10 seconds, more than qWaitFor's default of
  // five.
  QTest::mousePress(m_window, Qt::LeftButton, Qt::NoModifier, centre);
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("favoriteChoiceAction"); }, 10000));
  QTest::mouseRelease(m_window, Qt::LeftButton, Qt::NoModifier, centre);
  EXPECT_EQ(textOf(find("favoriteChoiceTitle")), QStringLiteral("Würfel"));
  EXPECT_EQ(textOf(find("favoriteChoiceLabel")), QStringLiteral("Zu Favoriten hinzufügen"));
  // A press beside the sheet closes it without its action.
  QTest::mouseClick(m_window, Qt::LeftButton, Qt::NoModifier, QPoint(m_window->width() / 2, 10));
  ASSERT_TRUE(QTest::qWaitFor([&] { return !shown("favoriteChoiceAction"); }));
  EXPECT_EQ(find("toolSection_favorites"), nullptr) << "closed without the action: nothing changed";

  // A tap opens the tool's page above the hub.
  click(m_window, find("toolTile_dice"));
  ASSERT_TRUE(QTest::qWaitFor([&] {
    screen = shownScreen();
    return screen && screen->objectName() != QStringLiteral("toolsPage");
  }));
  // The engine goes first, so no page is left to react when the router is emptied. The router is
  // one instance for the whole process and would otherwise carry this test's routes and slots into
  // the next test.
  m_engine.reset();
  app::Router::instance().reset();
}

// A new family in a folder of its own registers itself with one call, beside the app's list, and
// the app reaches what it brought through its own composition: its catalog row as a card of the
// hub's route, its screen from a tap on that card, its text in the current language from its
// rows of the translation table.
TEST_F(PluginViewsUi, AFamilyThatRegistersItselfWithOneCallIsReachedThroughTheHub) {
  // Declared first and therefore destroyed last: English holds for the whole test, which the
  // probe's text at the end depends on.
  const testing::LanguageScope english(ui::AppLanguage::english);
  plugins::FamilyRegistry& families = *m_appParts.families;
  plugins::registerBuiltins(*m_appParts.catalog, nullptr);
  app::registerAppFamilies(families);
  // The list takes the registration function itself, not its result. The probe is added after the
  // app's own families, to the same registry.
  plugins::registerFamilies(families, {testing::probe_family::registerFamily});
  const testing::CatalogAccount account(m_appParts.catalog);
  EXPECT_TRUE(families.families().contains(QStringLiteral("probe")));
  EXPECT_EQ(families.screensOf(QStringLiteral("probe")), QStringList{testing::probe_family::kToolId});
  app::RouterSlots inputs;
  inputs.signedIn = [] { return true; };
  inputs.onboardingDone = [] { return true; };
  app::Router::instance().configure(app::appRouteTable(), inputs);
  showRouterView(600, 1400);
  app::Router::instance().go(QStringLiteral("/solo-plugins"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("toolSectionHeader_tools"); }));
  const char* tileName = "toolTile_probe_family";
  // The header is clicked only while the card is hidden, so a section that is already open is left
  // as it is.
  if (!shown(tileName)) click(m_window, find("toolSectionHeader_tools"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown(tileName) && find(tileName)->y() > 0; }));
  // Its card in its own colour: the icon and, at 12 %, its box; a tool without one in the accent.
  const auto colourIn = [](QQuickItem* tile, const char* part, const char* property) {
    // The search stays inside one card, because part names such as toolTileIcon repeat from card
    // to card. A missing part gives an invalid colour, so the comparison fails instead of reading
    // through null.
    QQuickItem* item = findItem(tile, QString::fromLatin1(part));
    return item ? item->property(property).value<QColor>() : QColor();
  };
  // The same colour as the probe descriptor's colourText, #2E7D32; the two must change together.
  const QColor green(0x2E, 0x7D, 0x32);
  QColor tint = green;
  tint.setAlphaF(0.12F);
  EXPECT_EQ(colourIn(find(tileName), "toolTileIcon", "color"), green);
  // Compared as 8-bit values, where 12 % alpha is 0.12 × 255 = 30.6, so 31. QColor's own equality
  // compares finer channels and could fail on a rounding difference.
  EXPECT_EQ(colourIn(find(tileName), "toolTileIconBox", "color").rgba(), tint.rgba());
  QQuickItem* plain = find("toolTile_calculator");
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(colourIn(plain, "toolTileIcon", "color"), m_appParts.theme.primary());
  click(m_window, find(tileName));
  ASSERT_TRUE(QTest::qWaitFor([&] { return shown("probeFamilyScreen"); }))
      << m_qmlWarnings.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(textOf(find("probeFamilyText")), QStringLiteral("The probe is open"));
  m_engine.reset();
  app::Router::instance().reset();
}

}  // namespace
}  // namespace diz::plugins::views_ui
