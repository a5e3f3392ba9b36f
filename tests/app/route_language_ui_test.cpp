// Every route of the table in English and in German, through the real router view offscreen:
// no visible text is one of the translation table's texts in the other language (a German source
// text on the English screen, an English translation on the German one). Names never come from
// the table, so they pass.

#include "app/router/route_pattern.h"
#include "app/router/route_redirect.h"
#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/home_wiring.h"
#include "app/start/plugin_wiring.h"
#include "chats/home/home_services.h"
#include "language_texts.h"
#include "plugins/framework/catalog/plugin_catalog.h"
#include "qml_fixture.h"
#include "settings/about/debug_protocol.h"
#include "window_input.h"

#include <QQmlEngineExtensionPlugin>
#include "app_plugin_import.h"

#include <tuple>

using namespace diz::app;
using diz::testing::englishOnlyTexts;
using diz::testing::germanOnlyTexts;
using diz::testing::visibleTexts;

namespace {

QString languagePath(const RouteDefinition& route) {
  QVariantMap parameters;
  for (const QString& name : RoutePattern(route.pattern).parameterNames()) {
    parameters.insert(name, QStringLiteral("!%1:example.org").arg(name));
  }
  QVariantMap query;
  for (const QString& name : route.requiredQuery) query.insert(name, QStringLiteral("id-") + name);
  return Router::address(route.pattern, parameters, query);
}

class RoutesInOneLanguage : public diz::testing::QmlFixture,
                            public ::testing::WithParamInterface<std::tuple<qsizetype, bool>> {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    // The table as the app's start leaves it: the plugin families' rows join it through their
    // registrations.
    registerAppCatalog(m_catalog);
    RouterSlots inputs;
    inputs.signedIn = [this] { return m_signedIn; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
    // The home screen's texts in the app's language, as the start hands them to it.
    diz::home::HomeServices::install(homeServicesOf(nullptr, nullptr));
  }
  void TearDown() override {
    diz::home::HomeServices::uninstall();
    QmlFixture::TearDown();
    Router::instance().reset();
  }

  bool m_signedIn = true;
  diz::plugins::PluginCatalog m_catalog;
};

TEST_P(RoutesInOneLanguage, ShowNoTextOfTheOtherLanguage) {
  const RouteDefinition route = appRouteTable().routes().at(std::get<0>(GetParam()));
  const bool english = std::get<1>(GetParam());
  // The fixture's German, or English in its place, before the screen is built.
  m_language.reset();
  m_language = std::make_unique<diz::testing::LanguageScope>(english ? diz::ui::AppLanguage::english
                                                                     : diz::ui::AppLanguage::german);
  m_signedIn = !isSignInRoute(route.pattern);
  Router::instance().go(languagePath(route));
  ASSERT_NO_FATAL_FAILURE(showRouterView(1280, 800));
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr) << route.pattern.toStdString();
  QStringList texts;
  visibleTexts(screen, texts);
  const QSet<QString> foreign = english ? germanOnlyTexts() : englishOnlyTexts();
  // The debug protocol's status rows (their labels and values) stay German in every language,
  // as the protocol itself does, whatever other screens translate the same words to.
  QSet<QString> germanByDesign;
  if (route.pattern == QLatin1String("/settings/native-protokoll")) {
    germanByDesign = {QStringLiteral("ja"), QStringLiteral("nein")};
    for (const auto& row : diz::about::statusTable(diz::about::StatusFacts{})) germanByDesign.insert(row.first);
  }
  QStringList wrong;
  for (const QString& text : texts) {
    if (foreign.contains(text) && !(english && germanByDesign.contains(text))) wrong << text;
  }
  EXPECT_TRUE(wrong.isEmpty()) << route.pattern.toStdString()
                               << (english ? " in English shows German: " : " in German shows English: ")
                               << wrong.join(QStringLiteral(" | ")).toStdString();
}

INSTANTIATE_TEST_SUITE_P(AppTable, RoutesInOneLanguage,
                         ::testing::Combine(::testing::Range<qsizetype>(0, appRouteTable().size()), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<qsizetype, bool>>& info) {
                           std::string name = std::get<1>(info.param) ? "en_" : "de_";
                           name += std::to_string(std::get<0>(info.param));
                           const RouteTable table = appRouteTable();
                           for (const QChar c : table.routes().at(std::get<0>(info.param)).pattern) {
                             if (c.isLetterOrNumber()) name += static_cast<char>(c.toLatin1());
                           }
                           return name;
                         });

class RailInOneLanguage : public diz::testing::QmlFixture, public ::testing::WithParamInterface<bool> {
 protected:
  void SetUp() override {
    QmlFixture::SetUp();
    RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
    // The home screen's texts in the app's language, as the start hands them to it.
    diz::home::HomeServices::install(homeServicesOf(nullptr, nullptr));
  }
  void TearDown() override {
    diz::home::HomeServices::uninstall();
    QmlFixture::TearDown();
    Router::instance().reset();
  }
};

// The main screen's rail at 1280 x 800: every tab's label shows whole, whichever tab is chosen
// (the chosen one's label is set in a heavier weight).
TEST_P(RailInOneLanguage, ShowsEveryTabLabelWhole) {
  m_language.reset();
  m_language = std::make_unique<diz::testing::LanguageScope>(GetParam() ? diz::ui::AppLanguage::english
                                                                        : diz::ui::AppLanguage::german);
  Router::instance().go(QStringLiteral("/"));
  ASSERT_NO_FATAL_FAILURE(showRouterView(1280, 800));
  QQuickItem* screen = shownScreen();
  ASSERT_NE(screen, nullptr);
  const QList<QQuickItem*> tabs = findItems(screen, QStringLiteral("railTab"));
  ASSERT_FALSE(tabs.isEmpty());
  for (QQuickItem* chosen : tabs) {
    ASSERT_TRUE(diz::testing::clickThrough(m_window, chosen));
    ASSERT_TRUE(QTest::qWaitFor([&] { return chosen->property("selected").toBool(); }));
    for (QQuickItem* tab : tabs) {
      QQuickItem* label = findItem(tab, QStringLiteral("tabLabel"));
      ASSERT_NE(label, nullptr);
      EXPECT_FALSE(label->property("truncated").toBool())
          << textOf(label).toStdString() << " beside the chosen "
          << textOf(findItem(chosen, QStringLiteral("tabLabel"))).toStdString();
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, RailInOneLanguage, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "en" : "de"; });

}  // namespace
