// The catalog as the start registers it: counts, orders, the rows both registries hold, the
// display rule in every language, and the built-in themes handed to the store.

#include "plugins/framework/catalog/plugin_catalog.h"
#include "plugins/framework/catalog/builtin_catalog.h"
#include "settings/theme/theme_store.h"
#include "ui/app_language.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace diz::plugins {
namespace {

// Fills a fresh PluginCatalog through registerBuiltins before each test and checks what its three
// registries (room plugins, room tools, personal tools) then hold. Rows are found by id; their
// texts go through displayName and displayDescription, which follow the current app language, and
// their builders turn a space id into a page by way of the catalog's own screens. The expected
// counts, orders and texts are written out, so a change to the built-in rows has to be made here
// as well. The language is shared by the whole process, so the fixture saves and restores it.
QString s(const char* text) { return QString::fromUtf8(text); }

class Catalog : public ::testing::Test {
 protected:
  void SetUp() override {
    // No theme store is given: the rows register without one, and the themes have a test of their
    // own.
    registerBuiltins(m_catalog, nullptr);
    m_language = ui::currentLanguage();
  }
  // Runs after a failed assertion too, so a language set by speak() does not reach the next test.
  void TearDown() override { ui::setCurrentLanguage(m_language); }
  static void speak(const char* code) { ui::setCurrentLanguage(ui::languageFromCode(s(code))); }

  PluginCatalog m_catalog;

 private:
  ui::AppLanguage m_language{};
};

// Takes any range of pointers to entries with an id. Order and duplicates are kept, as the order
// and duplicate checks below need them.
QStringList idsOf(const auto& entries) {
  QStringList ids;
  for (const auto& entry : entries) ids.append(entry->id);
  return ids;
}

// SetUp has already registered once. The ids are noted before the second call and compared after
// it, so doubled, lost or reordered rows would all show.
TEST_F(Catalog, ASecondRegistrationChangesNothing) {
  const QStringList plugins = idsOf(m_catalog.roomPlugins.all());
  const QStringList tools = idsOf(m_catalog.roomTools.all());
  const QStringList personal = idsOf(m_catalog.personalTools.tools());
  registerBuiltins(m_catalog, nullptr);
  EXPECT_TRUE(m_catalog.builtinsRegistered);
  EXPECT_EQ(idsOf(m_catalog.roomPlugins.all()), plugins);
  EXPECT_EQ(idsOf(m_catalog.roomTools.all()), tools);
  EXPECT_EQ(idsOf(m_catalog.personalTools.tools()), personal);
  // These three sizes belong with the id lists in the next test; a new row changes both.
  EXPECT_EQ(plugins.size(), 38);
  EXPECT_EQ(tools.size(), 6);
  EXPECT_EQ(personal.size(), 18);
  // removeDuplicates alters the list it is called on and returns how many it removed, hence the
  // copy and the expected 0.
  EXPECT_EQ(QStringList(personal).removeDuplicates(), 0);
}

// Each registry is compared as one joined string, so a row added, dropped or moved fails the test
// and the message shows the whole order.
TEST_F(Catalog, TheOrdersOfTheThreeRegistries) {
  EXPECT_EQ(idsOf(m_catalog.roomPlugins.all()).join(QLatin1Char(',')),
            s("starter_kit,bierdeckel,gruppenkasse,doodle,polls,shopping,todo,travel,calendar,kanban,meeting_notes,"
              "sprint,time,support,dienstplan,raumbuchung,kursplan,agenda,zeiterfassung,personalakte,material,"
              "auftrag,mappe,anwesenheit,work_plan,event_calendar,community_events,community_wiki,photo_gallery,"
              "club_kit,bulletin_board,inventory,kassenbuch,mitglieder,score_counter,videokurs_start,videokurs_pro,"
              "timetable"));
  EXPECT_EQ(idsOf(m_catalog.roomTools.all()).join(QLatin1Char(',')),
            s("travel,gruppenkasse,shopping,poll,doodle,todo"));
  EXPECT_EQ(idsOf(m_catalog.personalTools.tools()).join(QLatin1Char(',')),
            s("expense_report,kanban_solo,travel_planner,ai_bridge,bierdeckel_solo,entscheider,score_counter_solo,"
              "losrechner,calculator,tip,personal_notes,puzzle2048,arkanoid,blocks,snake,sudoku,dice,vier_gewinnt"));
  QStringList games;
  // Filtering keeps the registry's order; the games are its last seven rows.
  for (const auto& tool : m_catalog.personalTools.tools()) {
    if (tool->category == PersonalPluginCategory::game) games.append(tool->id);
  }
  EXPECT_EQ(games.join(QLatin1Char(',')), s("puzzle2048,arkanoid,blocks,snake,sudoku,dice,vier_gewinnt"));
}

TEST_F(Catalog, CategoriesAndLevelsCountAsTheRowsSay) {
  QHash<QString, int> byCategory;
  int everyone = 0;
  for (const auto& plugin : m_catalog.roomPlugins.all()) {
    // A category seen for the first time starts at 0 in the hash.
    byCategory[categoryText(plugin->category)] += 1;
    if (plugin->requiredPowerLevel == 0) ++everyone;
    EXPECT_TRUE(plugin->requiredPowerLevel == 0 || plugin->requiredPowerLevel == 50) << plugin->id.toStdString();
  }
  // 12 + 15 + 8 + 3 makes 38, the number of all room plugins, so no row falls into another
  // category.
  EXPECT_EQ(byCategory.value(s("PluginCategory.free")), 12);
  EXPECT_EQ(byCategory.value(s("PluginCategory.business")), 15);
  EXPECT_EQ(byCategory.value(s("PluginCategory.clubs")), 8);
  EXPECT_EQ(byCategory.value(s("PluginCategory.education")), 3);
  // The other 24 of the 38 need level 50, since the loop above allows only 0 and 50.
  EXPECT_EQ(everyone, 14);
}

// The two flags say in which registry the id has to be found.
struct RegistryCase {
  const char* id;
  bool tool;
  bool plugin;
};

// An unknown id and the empty id both give a null pointer. "poll" and "polls" differ by one letter
// and live in different registries.
TEST_F(Catalog, IdsInOneOrBothRegistries) {
  const RegistryCase cases[] = {
      {"shopping", true, true},     {"todo", true, true},       {"travel", true, true},
      {"poll", true, false},        {"polls", false, true},     {"doodle", true, true},
      {"gruppenkasse", true, true}, {"kalender", false, false}, {"", false, false},
  };
  for (const RegistryCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(m_catalog.roomTools.byId(s(c.id)) != nullptr, c.tool);
    EXPECT_EQ(m_catalog.roomPlugins.byId(s(c.id)) != nullptr, c.plugin);
    // None of these ids is a personal tool; the personal variants have ids of their own, such as
    // travel_planner beside travel.
    EXPECT_EQ(m_catalog.personalTools.byId(s(c.id)) != nullptr, false);
  }
  // This id is in both registries, and the plugin has to show the same name, description and icon
  // as the tool. A change to one of them has to reach the other.
  const auto tool = m_catalog.roomTools.byId(s("shopping"));
  const auto plugin = m_catalog.roomPlugins.byId(s("shopping"));
  EXPECT_EQ(plugin->requiredPowerLevel, 0);
  EXPECT_EQ(plugin->category, PluginCategory::free);
  EXPECT_EQ(plugin->name, tool->name);
  EXPECT_EQ(plugin->description, tool->description);
  EXPECT_EQ(plugin->iconName, tool->iconName);
  // The builder takes the id of the space and describes a page; its pluginId tells which screen
  // the row leads to.
  const PluginPage page = plugin->builder(s("!space:hs"));
  EXPECT_EQ(page.pluginId, kSpaceModuleChannelsScreen);
  // The doodle tool and the doodle module are different entries.
  EXPECT_NE(m_catalog.roomTools.byId(s("doodle"))->iconName, m_catalog.roomPlugins.byId(s("doodle"))->iconName);
  EXPECT_EQ(m_catalog.roomTools.byId(s("poll"))->name, s("Umfrage"));
}

// The language is a code for speak(), and expected is the name shown while that language is set.
struct NameCase {
  const char* language;
  const char* id;
  const char* expected;
};

TEST_F(Catalog, DisplayNamesFollowTheLanguageWhereAGetterExists) {
  const NameCase tools[] = {
      {"en", "travel", "Travel Planner"}, {"de", "travel", "Reiseplaner"}, {"fr", "travel", "Planificateur de voyage"},
      {"en", "todo", "Aufgaben"},         {"pt", "todo", "Aufgaben"},      {"en", "poll", "Umfrage"},
  };
  for (const NameCase& c : tools) {
    SCOPED_TRACE(std::string(c.language) + " " + c.id);
    // Has to come before displayName, which reads the current language when it is called.
    speak(c.language);
    EXPECT_EQ(displayName(*m_catalog.roomTools.byId(s(c.id))), s(c.expected));
  }
  const NameCase plugins[] = {
      {"en", "meeting_notes", "DIZ Notes"}, {"nl", "meeting_notes", "Vergadernotities"},
      {"en", "travel", "Travel Planner"},   {"it", "kassenbuch", "Libro cassa"},
      {"es", "timetable", "Horario"},
  };
  for (const NameCase& c : plugins) {
    SCOPED_TRACE(std::string(c.language) + " " + c.id);
    speak(c.language);
    EXPECT_EQ(displayName(*m_catalog.roomPlugins.byId(s(c.id))), s(c.expected));
  }
  const NameCase personal[] = {
      {"en", "ai_bridge", "KI-Brücke"},        {"fr", "ai_bridge", "KI-Brücke"},
      {"de", "travel_planner", "Reiseplaner"}, {"de", "score_counter_solo", "Punktezähler (Solo)"},
      {"en", "losrechner", "Draw Lots"},       {"nl", "dice", "Dobbelstenen"},
  };
  for (const NameCase& c : personal) {
    SCOPED_TRACE(std::string(c.language) + " " + c.id);
    speak(c.language);
    EXPECT_EQ(displayName(*m_catalog.personalTools.byId(s(c.id))), s(c.expected));
  }
}

TEST_F(Catalog, DescriptionsCarryAllSevenLanguages) {
  speak("de");
  EXPECT_EQ(displayDescription(*m_catalog.roomTools.byId(s("travel"))),
            s("Reisen planen — Routen, Unterkünfte, Dokumente & Budget"));
  EXPECT_EQ(displayDescription(*m_catalog.personalTools.byId(s("snake"))),
            s("Frisst Punkte und wächst — Wand und eigener Schwanz beenden die Runde"));
  EXPECT_EQ(displayDescription(*m_catalog.roomPlugins.byId(s("support"))),
            s("Vollwertiges Ticketsystem mit /support-Befehl — privater Chat mit konfigurierbaren Support-Accounts"));
  speak("en");
  // Without a getter the description field is shown as it stands, even in English.
  EXPECT_EQ(displayDescription(*m_catalog.personalTools.byId(s("ai_bridge"))),
            m_catalog.personalTools.byId(s("ai_bridge"))->description);
  // Every getter gives a text of its own in each language, the German one equal to the field
  // except where the rows say otherwise.
  const QStringList codes{s("de"), s("en"), s("nl"), s("fr"), s("es"), s("it"), s("pt")};
  for (const auto& plugin : m_catalog.roomPlugins.all()) {
    // The shopping list and the to-do list carry their tool's texts, which have no getters.
    if (plugin->id == s("shopping") || plugin->id == s("todo")) {
      EXPECT_FALSE(plugin->localizedDescription);
      EXPECT_FALSE(plugin->localizedName);
      // These two rows have no getters, so the assertion below would end the test on them.
      continue;
    }
    // An assertion and not an expectation, because the loop after it dereferences the getter.
    ASSERT_TRUE(plugin->localizedDescription) << plugin->id.toStdString();
    // The getters are asked for each code directly, so the current language plays no part in this
    // loop.
    for (const QString& code : codes) {
      EXPECT_FALSE(plugin->localizedDescription->in(code).isEmpty()) << plugin->id.toStdString();
      EXPECT_FALSE(plugin->localizedName->in(code).isEmpty()) << plugin->id.toStdString();
    }
  }
  for (const auto& tool : m_catalog.personalTools.tools()) {
    // Has no description getter; its fallback to the field is checked above.
    if (tool->id == s("ai_bridge")) continue;
    ASSERT_TRUE(tool->localizedDescription) << tool->id.toStdString();
    for (const QString& code : codes) EXPECT_FALSE(tool->localizedDescription->in(code).isEmpty());
  }
}

// Nothing is registered in the screens under "kanban", so its builder gives the placeholder page
// and passes the id along as a property for the page to name.
TEST_F(Catalog, AnIdWithoutAScreenOpensThePlaceholderNamingIt) {
  const PluginPage page = m_catalog.roomPlugins.byId(s("kanban"))->builder(s("!space:hs"));
  EXPECT_TRUE(page.placeholder);
  EXPECT_EQ(page.source, PluginScreens::placeholderSource());
  EXPECT_EQ(page.properties.value(s("pluginId")).toString(), s("kanban"));
  m_catalog.screens.add(s("test.screen"), QUrl(s("qrc:/test/Screen.qml")));
  // For a registered id the page has that screen's source, and the given properties come through.
  const PluginPage registered = m_catalog.screens.page(s("test.screen"), {{s("spaceId"), s("!s:hs")}});
  EXPECT_FALSE(registered.placeholder);
  EXPECT_EQ(registered.source, QUrl(s("qrc:/test/Screen.qml")));
  EXPECT_EQ(registered.properties.value(s("spaceId")).toString(), s("!s:hs"));
}

TEST_F(Catalog, TwoCatalogsKnowNothingOfEachOther) {
  PluginCatalog other;
  EXPECT_TRUE(other.roomPlugins.all().isEmpty()) << "a new catalog starts empty beside a filled one";
  EXPECT_EQ(other.personalTools.byId(s("snake")), nullptr);
  registerBuiltins(other, nullptr);
  // Added after the rows were registered and still found by the builder below: a row looks its
  // screen up when its page is built, not when it is registered.
  other.screens.add(s("kanban"), QUrl(s("qrc:/test/Kanban.qml")));
  EXPECT_FALSE(other.roomPlugins.byId(s("kanban"))->builder(s("!space:hs")).placeholder)
      << "its rows open its own screens";
  EXPECT_TRUE(m_catalog.roomPlugins.byId(s("kanban"))->builder(s("!space:hs")).placeholder)
      << "the first catalog's screens stay as they were";
  // An id without a screen gives an empty optional, not an empty address.
  EXPECT_EQ(m_catalog.screens.source(s("kanban")), std::nullopt);
  // Compares pointers: equal ids, but separate objects in each catalog.
  EXPECT_NE(other.roomTools.byId(s("poll")), m_catalog.roomTools.byId(s("poll"))) << "each holds rows of its own";
}

// SetUp has already filled this catalog without a store. The second call adds no rows but still
// hands over the themes, so that step must not depend on the rows being new.
TEST_F(Catalog, TheBuiltInThemesGoToTheStore) {
  settings::ThemeStore store;
  registerBuiltins(m_catalog, &store);
  for (const char* id : {"bundled_dark_default", "bundled_midnight_blue", "bundled_warm_sunset", "bundled_glossy_white",
                         "bundled_high_contrast_black"}) {
    EXPECT_NE(store.theme(s(id)), nullptr) << id;
  }
}

}  // namespace
}  // namespace diz::plugins
