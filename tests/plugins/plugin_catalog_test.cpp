// The catalog as the start registers it: counts, orders, the rows both registries hold, the
// display rule in every language, and the built-in themes handed to the store.

#include "plugins/framework/catalog/builtin_catalog.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "plugins/framework/screens/plugin_screens.h"
#include "settings/theme/theme_store.h"
#include "ui/app_language.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace diz::plugins {
namespace {

QString s(const char* text) { return QString::fromUtf8(text); }

class Catalog : public ::testing::Test {
 protected:
  void SetUp() override {
    registerBuiltins(nullptr);
    m_language = ui::currentLanguage();
  }
  void TearDown() override { ui::setCurrentLanguage(m_language); }
  static void speak(const char* code) { ui::setCurrentLanguage(ui::languageFromCode(s(code))); }

 private:
  ui::AppLanguage m_language{};
};

QStringList idsOf(const auto& entries) {
  QStringList ids;
  for (const auto& entry : entries) ids.append(entry->id);
  return ids;
}

TEST_F(Catalog, ASecondRegistrationChangesNothing) {
  const QStringList plugins = idsOf(RoomPluginRegistry::instance().all());
  const QStringList tools = idsOf(RoomToolRegistry::instance().all());
  const QStringList personal = idsOf(PersonalPluginRegistry::instance().tools());
  registerBuiltins(nullptr);
  EXPECT_TRUE(builtinsRegistered());
  EXPECT_EQ(idsOf(RoomPluginRegistry::instance().all()), plugins);
  EXPECT_EQ(idsOf(RoomToolRegistry::instance().all()), tools);
  EXPECT_EQ(idsOf(PersonalPluginRegistry::instance().tools()), personal);
  EXPECT_EQ(plugins.size(), 38);
  EXPECT_EQ(tools.size(), 6);
  EXPECT_EQ(personal.size(), 18);
  EXPECT_EQ(QStringList(personal).removeDuplicates(), 0);
}

TEST_F(Catalog, TheOrdersOfTheThreeRegistries) {
  EXPECT_EQ(idsOf(RoomPluginRegistry::instance().all()).join(QLatin1Char(',')),
            s("starter_kit,bierdeckel,gruppenkasse,doodle,polls,shopping,todo,travel,calendar,kanban,meeting_notes,"
              "sprint,time,support,dienstplan,raumbuchung,kursplan,agenda,zeiterfassung,personalakte,material,"
              "auftrag,mappe,anwesenheit,work_plan,event_calendar,community_events,community_wiki,photo_gallery,"
              "club_kit,bulletin_board,inventory,kassenbuch,mitglieder,score_counter,videokurs_start,videokurs_pro,"
              "timetable"));
  EXPECT_EQ(idsOf(RoomToolRegistry::instance().all()).join(QLatin1Char(',')),
            s("travel,gruppenkasse,shopping,poll,doodle,todo"));
  EXPECT_EQ(idsOf(PersonalPluginRegistry::instance().tools()).join(QLatin1Char(',')),
            s("expense_report,kanban_solo,travel_planner,ai_bridge,bierdeckel_solo,entscheider,score_counter_solo,"
              "losrechner,calculator,tip,personal_notes,puzzle2048,arkanoid,blocks,snake,sudoku,dice,vier_gewinnt"));
  QStringList games;
  for (const auto& tool : PersonalPluginRegistry::instance().tools()) {
    if (tool->category == PersonalPluginCategory::game) games.append(tool->id);
  }
  EXPECT_EQ(games.join(QLatin1Char(',')), s("puzzle2048,arkanoid,blocks,snake,sudoku,dice,vier_gewinnt"));
}

TEST_F(Catalog, CategoriesAndLevelsCountAsTheRowsSay) {
  QHash<QString, int> byCategory;
  int everyone = 0;
  for (const auto& plugin : RoomPluginRegistry::instance().all()) {
    byCategory[categoryText(plugin->category)] += 1;
    if (plugin->requiredPowerLevel == 0) ++everyone;
    EXPECT_TRUE(plugin->requiredPowerLevel == 0 || plugin->requiredPowerLevel == 50) << plugin->id.toStdString();
  }
  EXPECT_EQ(byCategory.value(s("PluginCategory.free")), 12);
  EXPECT_EQ(byCategory.value(s("PluginCategory.business")), 15);
  EXPECT_EQ(byCategory.value(s("PluginCategory.clubs")), 8);
  EXPECT_EQ(byCategory.value(s("PluginCategory.education")), 3);
  EXPECT_EQ(everyone, 14);
}

struct RegistryCase {
  const char* id;
  bool tool;
  bool plugin;
};

TEST_F(Catalog, IdsInOneOrBothRegistries) {
  const RegistryCase cases[] = {
      {"shopping", true, true},     {"todo", true, true},       {"travel", true, true},
      {"poll", true, false},        {"polls", false, true},     {"doodle", true, true},
      {"gruppenkasse", true, true}, {"kalender", false, false}, {"", false, false},
  };
  for (const RegistryCase& c : cases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(RoomToolRegistry::instance().byId(s(c.id)) != nullptr, c.tool);
    EXPECT_EQ(RoomPluginRegistry::instance().byId(s(c.id)) != nullptr, c.plugin);
    EXPECT_EQ(PersonalPluginRegistry::instance().byId(s(c.id)) != nullptr, false);
  }
  const auto tool = RoomToolRegistry::instance().byId(s("shopping"));
  const auto plugin = RoomPluginRegistry::instance().byId(s("shopping"));
  EXPECT_EQ(plugin->requiredPowerLevel, 0);
  EXPECT_EQ(plugin->category, PluginCategory::free);
  EXPECT_EQ(plugin->name, tool->name);
  EXPECT_EQ(plugin->description, tool->description);
  EXPECT_EQ(plugin->iconName, tool->iconName);
  const PluginPage page = plugin->builder(s("!space:hs"));
  EXPECT_EQ(page.pluginId, kSpaceModuleChannelsScreen);
  // The doodle tool and the doodle module are different entries.
  EXPECT_NE(RoomToolRegistry::instance().byId(s("doodle"))->iconName,
            RoomPluginRegistry::instance().byId(s("doodle"))->iconName);
  EXPECT_EQ(RoomToolRegistry::instance().byId(s("poll"))->name, s("Umfrage"));
}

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
    speak(c.language);
    EXPECT_EQ(displayName(*RoomToolRegistry::instance().byId(s(c.id))), s(c.expected));
  }
  const NameCase plugins[] = {
      {"en", "meeting_notes", "DIZ Notes"}, {"nl", "meeting_notes", "Vergadernotities"},
      {"en", "travel", "Travel Planner"},   {"it", "kassenbuch", "Libro cassa"},
      {"es", "timetable", "Horario"},
  };
  for (const NameCase& c : plugins) {
    SCOPED_TRACE(std::string(c.language) + " " + c.id);
    speak(c.language);
    EXPECT_EQ(displayName(*RoomPluginRegistry::instance().byId(s(c.id))), s(c.expected));
  }
  const NameCase personal[] = {
      {"en", "ai_bridge", "KI-Brücke"},        {"fr", "ai_bridge", "KI-Brücke"},
      {"de", "travel_planner", "Reiseplaner"}, {"de", "score_counter_solo", "Punktezähler (Solo)"},
      {"en", "losrechner", "Draw Lots"},       {"nl", "dice", "Dobbelstenen"},
  };
  for (const NameCase& c : personal) {
    SCOPED_TRACE(std::string(c.language) + " " + c.id);
    speak(c.language);
    EXPECT_EQ(displayName(*PersonalPluginRegistry::instance().byId(s(c.id))), s(c.expected));
  }
}

TEST_F(Catalog, DescriptionsCarryAllSevenLanguages) {
  speak("de");
  EXPECT_EQ(displayDescription(*RoomToolRegistry::instance().byId(s("travel"))),
            s("Reisen planen — Routen, Unterkünfte, Dokumente & Budget"));
  EXPECT_EQ(displayDescription(*PersonalPluginRegistry::instance().byId(s("snake"))),
            s("Frisst Punkte und wächst — Wand und eigener Schwanz beenden die Runde"));
  EXPECT_EQ(displayDescription(*RoomPluginRegistry::instance().byId(s("support"))),
            s("Vollwertiges Ticketsystem mit /support-Befehl — privater Chat mit konfigurierbaren Support-Accounts"));
  speak("en");
  EXPECT_EQ(displayDescription(*PersonalPluginRegistry::instance().byId(s("ai_bridge"))),
            PersonalPluginRegistry::instance().byId(s("ai_bridge"))->description);
  // Every getter gives a text of its own in each language, the German one equal to the field
  // except where the rows say otherwise.
  const QStringList codes{s("de"), s("en"), s("nl"), s("fr"), s("es"), s("it"), s("pt")};
  for (const auto& plugin : RoomPluginRegistry::instance().all()) {
    // The shopping list and the to-do list carry their tool's texts, which have no getters.
    if (plugin->id == s("shopping") || plugin->id == s("todo")) {
      EXPECT_FALSE(plugin->localizedDescription);
      EXPECT_FALSE(plugin->localizedName);
      continue;
    }
    ASSERT_TRUE(plugin->localizedDescription) << plugin->id.toStdString();
    for (const QString& code : codes) {
      EXPECT_FALSE(plugin->localizedDescription->in(code).isEmpty()) << plugin->id.toStdString();
      EXPECT_FALSE(plugin->localizedName->in(code).isEmpty()) << plugin->id.toStdString();
    }
  }
  for (const auto& tool : PersonalPluginRegistry::instance().tools()) {
    if (tool->id == s("ai_bridge")) continue;
    ASSERT_TRUE(tool->localizedDescription) << tool->id.toStdString();
    for (const QString& code : codes) EXPECT_FALSE(tool->localizedDescription->in(code).isEmpty());
  }
}

TEST_F(Catalog, AnIdWithoutAScreenOpensThePlaceholderNamingIt) {
  const PluginPage page = RoomPluginRegistry::instance().byId(s("kanban"))->builder(s("!space:hs"));
  EXPECT_TRUE(page.placeholder);
  EXPECT_EQ(page.source, PluginScreens::placeholderSource());
  EXPECT_EQ(page.properties.value(s("pluginId")).toString(), s("kanban"));
  PluginScreens::instance().add(s("test.screen"), QUrl(s("qrc:/test/Screen.qml")));
  const PluginPage registered = PluginScreens::instance().page(s("test.screen"), {{s("spaceId"), s("!s:hs")}});
  EXPECT_FALSE(registered.placeholder);
  EXPECT_EQ(registered.source, QUrl(s("qrc:/test/Screen.qml")));
  EXPECT_EQ(registered.properties.value(s("spaceId")).toString(), s("!s:hs"));
}

TEST_F(Catalog, TheBuiltInThemesGoToTheStore) {
  settings::ThemeStore store;
  registerBuiltins(&store);
  for (const char* id : {"bundled_dark_default", "bundled_midnight_blue", "bundled_warm_sunset", "bundled_glossy_white",
                         "bundled_high_contrast_black"}) {
    EXPECT_NE(store.theme(s(id)), nullptr) << id;
  }
}

}  // namespace
}  // namespace diz::plugins
