// Every route of the app's table, opened through the real router view offscreen: each builds
// its screen (or the placeholder that stands for it) without a single QML warning; a missing
// required query shows the inline error box and an unknown path the router's error page.

#include "app/router/route_pattern.h"
#include "app/router/route_redirect.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "qml_fixture.h"
#include "settings/theme/builtin_themes.h"
#include "settings/theme/visual_theme.h"

#include <QQmlEngineExtensionPlugin>
#include "app_plugin_import.h"

using namespace diz::app;

namespace {

// Points the shared router at the app's route table, opens paths through it and checks which
// screen the view then shows. The fixture gives the router a sign-in closure over m_signedIn, so a
// test steers redirects by setting that flag before it navigates. openingPath() turns a route
// definition into a path that opens it, and two parameterised suites use it to walk the table by
// index, one of them once per theme as well. The other tests go to fixed paths and read the
// outcome from object names, item texts and the view's depth.
class RoutedScreens : public diz::testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    RouterSlots inputs;
    inputs.signedIn = [this] { return m_signedIn; };
    // Only a signed-out user sees the sign-in routes.
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
  }
  void TearDown() override {
    QmlFixture::TearDown();
    // The router is shared between tests and its signedIn input points at this fixture, so it is
    // reset before the fixture goes away.
    Router::instance().reset();
  }

  // Read when the router asks, not copied at configure time; set it before go(), or call
  // reevaluate() after changing it.
  bool m_signedIn = true;
};

// A path that opens the route: its parameters filled and its required query given.
QString openingPath(const RouteDefinition& route) {
  QVariantMap parameters;
  for (const QString& name : RoutePattern(route.pattern).parameterNames()) {
    // The values are made from the names: a parameter spaceId becomes "!spaceId:example.org", and
    // a required query buchId below becomes "id-buchId".
    parameters.insert(name, QStringLiteral("!%1:example.org").arg(name));
  }
  QVariantMap query;
  for (const QString& name : route.requiredQuery) query.insert(name, QStringLiteral("id-") + name);
  return Router::address(route.pattern, parameters, query);
}

class EveryRoute : public RoutedScreens, public ::testing::WithParamInterface<qsizetype> {};

TEST_P(EveryRoute, OpensItsScreenWithoutAWarning) {
  const RouteTable table = appRouteTable();
  const RouteDefinition route = table.routes().at(GetParam());
  m_signedIn = !isSignInRoute(route.pattern);
  Router::instance().go(openingPath(route));
  // Fails if a redirect took the path elsewhere or another pattern of the table matched it first;
  // the checks below would then describe the wrong screen.
  ASSERT_EQ(Router::instance().stack().constLast().pattern, route.pattern);
  // An ASSERT inside the helper leaves only the helper; this wrapper ends the test too, before a
  // missing view is used.
  ASSERT_NO_FATAL_FAILURE(showRouterView(640, 480));
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr) << route.pattern.toStdString();
  EXPECT_TRUE(screen->isVisible());
  EXPECT_EQ(screen->width(), m_window->width());
  EXPECT_NE(screen->objectName(), QStringLiteral("inlineErrorBox")) << route.pattern.toStdString();
  // A route without a QML source has no screen of its own, so the placeholder has to name the
  // pattern and the intended screen.
  if (route.source.isEmpty()) {
    EXPECT_EQ(screen->objectName(), QStringLiteral("routePlaceholder"));
    EXPECT_EQ(textOf(findItem(screen, QStringLiteral("placeholderRoute"))), route.pattern);
    EXPECT_EQ(textOf(findItem(screen, QStringLiteral("placeholderScreen"))), route.screen);
  }
}

INSTANTIATE_TEST_SUITE_P(AppTable, EveryRoute, ::testing::Range<qsizetype>(0, appRouteTable().size()),
                         [](const ::testing::TestParamInfo<qsizetype>& info) {
                           // Test names must be unique and take no punctuation. The index keeps
                           // two patterns apart that differ only in slashes or colons:
                           // "/support/:spaceId/tickets" at index 7 gives
                           // "route7supportspaceIdtickets".
                           std::string name = "route" + std::to_string(info.param);
                           const RouteTable table = appRouteTable();
                           for (const QChar c : table.routes().at(info.param).pattern) {
                             if (c.isLetterOrNumber()) name += static_cast<char>(c.toLatin1());
                           }
                           return name;
                         });

// Every screen in the look of each built-in theme (the last at the largest text size), as the
// app root builds it: nothing a theme sets makes a screen warn.
class EveryRouteInEveryTheme : public RoutedScreens,
                               public ::testing::WithParamInterface<std::tuple<qsizetype, qsizetype>> {};

TEST_P(EveryRouteInEveryTheme, OpensItsScreenWithoutAWarning) {
  // Held in a local for the whole test, because the theme reference and the pointer in the input
  // both point into this list.
  const QList<diz::settings::AppTheme> themes = diz::settings::builtinThemes();
  const diz::settings::AppTheme& theme = themes.at(std::get<0>(GetParam()));
  diz::settings::VisualThemeInput input;
  input.accent = QColor(0x33, 0x80, 0xB2);
  input.theme = &theme;
  input.dark = theme.isDark;
  input.bubbleRadius = theme.radiusOverrides ? theme.radiusOverrides->bubble : std::nullopt;
  m_appParts.theme.setValues(diz::settings::buildThemeData(input));
  // With five themes, index 4 gets 1.5 and indexes 0 to 3 get 1.0. Theme and scale are set before
  // the view is shown, so the screen is built with them.
  m_appParts.theme.setTextScale(std::get<0>(GetParam()) == themes.size() - 1 ? 1.5 : 1.0);
  const RouteDefinition route = appRouteTable().routes().at(std::get<1>(GetParam()));
  m_signedIn = !isSignInRoute(route.pattern);
  Router::instance().go(openingPath(route));
  ASSERT_NO_FATAL_FAILURE(showRouterView(640, 480));
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr) << route.pattern.toStdString();
  EXPECT_NE(screen->objectName(), QStringLiteral("inlineErrorBox")) << route.pattern.toStdString();
}

// The 5 has to match the size of builtinThemes(): the indexes run from 0 to 4, and the enlarged
// text belongs to the list's last theme.
INSTANTIATE_TEST_SUITE_P(BuiltInThemes, EveryRouteInEveryTheme,
                         ::testing::Combine(::testing::Range<qsizetype>(0, 5),
                                            ::testing::Range<qsizetype>(0, appRouteTable().size())));

TEST_F(RoutedScreens, AMissingRequiredQueryShowsTheInlineErrorBox) {
  // The path fills the space id but carries no buchId query, and the error text has to name that
  // key.
  Router::instance().go(QStringLiteral("/kassenbuch/!s:example.org"));
  ASSERT_NO_FATAL_FAILURE(showRouterView(640, 480));
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("inlineErrorBox"));
  EXPECT_TRUE(textOf(findItem(screen, QStringLiteral("inlineErrorText"))).contains(QStringLiteral("buchId")));
}

TEST_F(RoutedScreens, AnUnknownPathShowsTheRoutersErrorPage) {
  Router::instance().go(QStringLiteral("/gibt-es-nicht"));
  ASSERT_NO_FATAL_FAILURE(showRouterView(640, 480));
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("routerErrorPage"));
  EXPECT_EQ(textOf(findItem(screen, QStringLiteral("routerErrorText"))),
            QStringLiteral("Keine Route für /gibt-es-nicht"));
}

TEST_F(RoutedScreens, TheViewFollowsPushesBackAndTheRedirect) {
  Router& router = Router::instance();
  router.go(QStringLiteral("/"));
  ASSERT_NO_FATAL_FAILURE(showRouterView(640, 480));
  router.push(QStringLiteral("/support/!s:example.org/tickets"));
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(textOf(findItem(screen, QStringLiteral("placeholderRoute"))), QStringLiteral("/support/:spaceId/tickets"));
  EXPECT_EQ(m_view->property("depth").toInt(), 2);

  // replace() swaps the top entry, so the depth stays 2 and back() below lands on the main screen,
  // not on the tickets.
  router.replace(QStringLiteral("/space/!s:example.org/apps/poll"));
  screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  // A module's route opens the plugin host with the route's ids.
  EXPECT_EQ(screen->objectName(), QStringLiteral("pluginHost"));
  EXPECT_EQ(screen->property("pluginId").toString(), QStringLiteral("poll"));
  EXPECT_EQ(screen->property("spaceId").toString(), QStringLiteral("!s:example.org"));
  EXPECT_EQ(m_view->property("depth").toInt(), 2);

  ASSERT_TRUE(router.back());
  screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("mainScreen"));
  EXPECT_EQ(m_view->property("depth").toInt(), 1);

  router.push(QStringLiteral("/chat/!r:example.org"));
  ASSERT_NE(shownScreen(), nullptr);
  // Changing the flag alone tells the router nothing; reevaluate() makes it ask again. Depth 1
  // shows that the login took the place of the whole stack, leaving no chat to go back to.
  m_signedIn = false;
  router.reevaluate();
  screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  EXPECT_EQ(screen->objectName(), QStringLiteral("loginScreen"));
  EXPECT_EQ(m_view->property("depth").toInt(), 1);
}

}  // namespace
