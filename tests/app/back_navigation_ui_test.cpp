// The way back from every other pushed screen (chats, contacts, legal texts, the tools' pages), the
// main screen as the first level, and the page of a tool whose screen comes later.

#include "back_navigation_table.h"
#include "shots.h"
#include "test_catalog.h"

#include <QQmlEngineExtensionPlugin>
#include "app_plugin_import.h"

namespace diz::app::back_navigation {
namespace {

const QList<Pushed>& otherScreens() {
  static const QList<Pushed> group =
      pushedGroup([](const std::string& name) { return !isSpaceScreen(name) && !isSettingsScreen(name); });
  return group;
}

class BackFromOtherScreens : public RoutedBack, public ::testing::WithParamInterface<qsizetype> {};

TEST_P(BackFromOtherScreens, EscTheBackArrowAndTheMouseButtonLeadToTheMainScreen) {
  leaveEachWay(otherScreens().at(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(Table, BackFromOtherScreens, ::testing::Range<qsizetype>(0, otherScreens().size()),
                         [](const ::testing::TestParamInfo<qsizetype>& info) {
                           return otherScreens().at(info.param).name;
                         });

// The main screen is the first level: Esc there stays.
TEST_F(RoutedBack, EscOnTheMainScreenStaysThere) {
  Router::instance().go(QStringLiteral("/"));
  ASSERT_NO_FATAL_FAILURE(showRouterView(1280, 800));
  pressKey(m_window, Qt::Key_Escape);
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("mainScreen"));
  EXPECT_EQ(Router::instance().depth(), 1);
}

class PlaceholderInOneLanguage : public RoutedBack, public ::testing::WithParamInterface<bool> {};

// A tool the catalog offers whose screen comes later: its page names it and tells what it does in
// the user's language, says that it comes in a later version, and leads back.
TEST_P(PlaceholderInOneLanguage, NamesTheToolAndSaysItComesLater) {
  // The page is one of an account's: its catalog names the tool.
  const diz::testing::CatalogAccount account(diz::testing::builtinCatalog());
  const bool english = GetParam();
  m_language.reset();
  m_language = std::make_unique<diz::testing::LanguageScope>(english ? diz::ui::AppLanguage::english
                                                                     : diz::ui::AppLanguage::german);
  Router::instance().go(QStringLiteral("/"));
  ASSERT_NO_FATAL_FAILURE(showRouterView(1280, 800));
  Router::instance().pushPage(QUrl(QStringLiteral("qrc:/Vynora/Plugins/qml/PluginPlaceholderPage.qml")),
                              {{QStringLiteral("pluginId"), QStringLiteral("gruppenkasse")}});
  QQuickItem* page = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    page = shownScreen();
    return page && page->objectName() == QLatin1String("pluginPlaceholder");
  }));
  EXPECT_EQ(textOf(findItem(page, QStringLiteral("placeholderPluginName"))),
            english ? QStringLiteral("Group Fund") : QStringLiteral("Gruppenkasse"));
  EXPECT_EQ(textOf(findItem(page, QStringLiteral("placeholderPluginDescription"))),
            english ? QStringLiteral("Split expenses, calculate balances, settlement suggestions")
                    : QStringLiteral("Ausgaben aufteilen, Salden berechnen, Ausgleichsvorschläge"));
  EXPECT_EQ(textOf(findItem(page, QStringLiteral("placeholderLaterVersion"))),
            english ? QStringLiteral("Comes in a later version of the app.")
                    : QStringLiteral("Kommt in einer späteren Version der App."));
  saveShot(m_window, english ? QStringLiteral("plugin-placeholder-en") : QStringLiteral("plugin-placeholder-de"));
  ASSERT_TRUE(clickThrough(m_window, findItem(page, QStringLiteral("placeholderBack"))));
  EXPECT_TRUE(backOnTheMainScreen());
}

INSTANTIATE_TEST_SUITE_P(Languages, PlaceholderInOneLanguage, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "en" : "de"; });

}  // namespace
}  // namespace diz::app::back_navigation
