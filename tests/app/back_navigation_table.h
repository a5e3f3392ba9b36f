// The way back from every screen that is pushed above the main screen, through the real router
// view offscreen and by what a user presses: each route of the table and each page a chat's tools
// push is opened, then left by Esc, by its app bar's back arrow and by the mouse's back button,
// and each time the main screen it was opened from shows again. The table is cut into groups,
// one ctest entry each (back_navigation_*_ui_test.cpp).
#pragma once

#include "app/router/route_pattern.h"
#include "app/router/route_redirect.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/picker_wiring.h"
#include "chat/pickers/picker_services.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "qml_fixture.h"
#include "shots.h"
#include "window_input.h"

#include <QUrl>

#include <functional>

namespace diz::app::back_navigation {

using diz::testing::clickThrough;
using diz::testing::itemTakingPress;
using diz::testing::pressKey;

// The app bar's arrow back: an icon of arrow_back that shows.
inline QQuickItem* backArrowIn(QQuickItem* root) {
  if (!root || !root->isVisible()) return nullptr;
  if (root->property("codePoint").toInt() == 0xE5C4) return root;
  for (QQuickItem* child : root->childItems()) {
    if (QQuickItem* found = backArrowIn(child)) return found;
  }
  return nullptr;
}

// One way to open a screen above the main screen: its name and what pushes it.
struct Pushed {
  std::string name;
  std::function<void()> open;
};

inline QString pathOpening(const RouteDefinition& route) {
  QVariantMap parameters;
  for (const QString& name : RoutePattern(route.pattern).parameterNames()) {
    parameters.insert(name, QStringLiteral("!%1:example.org").arg(name));
  }
  QVariantMap query;
  for (const QString& name : route.requiredQuery) query.insert(name, QStringLiteral("id-") + name);
  return Router::address(route.pattern, parameters, query);
}

inline std::string pushedCaseName(const QString& text) {
  std::string name;
  for (const QChar c : text) {
    if (c.isLetterOrNumber()) name += static_cast<char>(c.toLatin1());
  }
  return name;
}

inline QList<Pushed> pushedScreens() {
  QList<Pushed> all;
  const RouteTable table = appRouteTable();
  for (const RouteDefinition& route : table.routes()) {
    // The first level: the main screen itself, the sign-in and the first start's pages.
    if (route.pattern == QLatin1String("/") || isSignInRoute(route.pattern) ||
        route.pattern == QLatin1String("/onboarding") ||
        // The call screen is left by ending or leaving the call, not by going back.
        route.pattern == QLatin1String("/call")) {
      continue;
    }
    const QString path = pathOpening(route);
    all.append({"route" + pushedCaseName(route.pattern), [path] { Router::instance().push(path); }});
  }
  // The pages a chat's tool strip pushes, with the chat's room.
  const QVariantMap room{{QStringLiteral("roomId"), QStringLiteral("!r:example.org")}};
  for (const char* page :
       {"qrc:/Vynora/Lists/qml/PollsScreen.qml", "qrc:/Vynora/Lists/qml/DoodleScreen.qml",
        "qrc:/Vynora/Lists/qml/TodoPluginScreen.qml", "qrc:/Vynora/Lists/qml/ShoppingPluginScreen.qml",
        "qrc:/Vynora/PluginModules/qml/ModulesPage.qml"}) {
    const QUrl source(QString::fromLatin1(page));
    all.append(
        {"page" + pushedCaseName(source.fileName()), [source, room] { Router::instance().pushPage(source, room); }});
  }
  // A catalog id without a screen of its own yet.
  all.append({"pagePluginPlaceholder", [] {
                Router::instance().pushPage(QUrl(QStringLiteral("qrc:/Vynora/Plugins/qml/PluginPlaceholderPage.qml")),
                                            {{QStringLiteral("pluginId"), QStringLiteral("gruppenkasse")}});
              }});
  return all;
}

class RoutedBack : public diz::testing::QmlFixture {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
    // The pickers close through the app's own wiring.
    pickers::PickerServices::install(appPickerServices());
  }
  void TearDown() override {
    QmlFixture::TearDown();
    pickers::PickerServices::uninstall();
    Router::instance().reset();
  }

  // The screen pushed, shown above the main screen.
  QQuickItem* opened(const Pushed& pushed) {
    pushed.open();
    QQuickItem* screen = nullptr;
    const bool shown = QTest::qWaitFor([&] {
      screen = shownScreen();
      return screen && Router::instance().depth() == 2 && screen->objectName() != QLatin1String("mainScreen");
    });
    return shown ? screen : nullptr;
  }
  // The main screen shows again, alone on the stack.
  bool backOnTheMainScreen() {
    return QTest::qWaitFor([&] {
      QQuickItem* screen = shownScreen();
      return screen && Router::instance().depth() == 1 && screen->objectName() == QLatin1String("mainScreen") &&
             m_view->property("depth").toInt() == 1;
    });
  }

  // Esc, the back arrow and the mouse's back button each lead from the screen to the main screen.
  void leaveEachWay(const Pushed& pushed) {
    Router::instance().go(QStringLiteral("/"));
    ASSERT_NO_FATAL_FAILURE(showRouterView(1280, 800));

    QQuickItem* screen = opened(pushed);
    ASSERT_NE(screen, nullptr);
    EXPECT_NE(screen->objectName(), QStringLiteral("inlineErrorBox"));
    pressKey(m_window, Qt::Key_Escape);
    EXPECT_TRUE(backOnTheMainScreen()) << "Esc";

    screen = opened(pushed);
    ASSERT_NE(screen, nullptr);
    QQuickItem* arrow = backArrowIn(screen);
    ASSERT_NE(arrow, nullptr) << "no back arrow on " << screen->objectName().toStdString();
    ASSERT_TRUE(clickThrough(m_window, arrow));
    EXPECT_TRUE(backOnTheMainScreen()) << "the back arrow";

    screen = opened(pushed);
    ASSERT_NE(screen, nullptr);
    const QPoint middle(m_window->width() / 2, m_window->height() / 2);
    QQuickItem* takesBack = itemTakingPress(m_window, middle, Qt::BackButton);
    ASSERT_NE(takesBack, nullptr);
    EXPECT_EQ(takesBack->objectName(), QStringLiteral("routerBackButtonArea"));
    QTest::mouseClick(m_window, Qt::BackButton, Qt::NoModifier, middle);
    EXPECT_TRUE(backOnTheMainScreen()) << "the mouse's back button";
  }
};

// The pushed screens of one group, by the start of their route or page name.
inline QList<Pushed> pushedGroup(const std::function<bool(const std::string&)>& inGroup) {
  QList<Pushed> group;
  for (const Pushed& pushed : pushedScreens()) {
    if (inGroup(pushed.name)) group.append(pushed);
  }
  return group;
}
inline bool isSpaceScreen(const std::string& name) { return name.rfind("routespace", 0) == 0; }
inline bool isSettingsScreen(const std::string& name) {
  return name.rfind("routesettings", 0) == 0 || name.rfind("routesecurity", 0) == 0;
}

}  // namespace diz::app::back_navigation
