// The setup kits end to end in the app as its start composes it, with the real native library
// against the local servers over HTTPS: Anna switches the club kit on in her space, opens it from
// the space's module page and runs it with two teams while the home server's rate limit refuses
// room creations (one channel fails after its retries, the next is made on its retry); Bert,
// a member let into the channels, signs in on the same device and his client holds the roles,
// sections, access rules and write levels through its ordinary sync. The starter kit runs twice
// in a second space, the second run only skipping. The runs' pauses wait on a clock the test
// moves, so nothing waits the seconds a user's run does.

#include "app/router/route_table.h"
#include "app/router/router.h"
#include "app/start/plugin_wiring.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/storage/in_memory_secure_store.h"
#include "chats/visible_channels.h"
#include "composed_app_flow.h"
#include "manual_time.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/switches/space_module_activation.h"
#include "qml_fixture.h"
#include "run_task.h"
#include "server_calls.h"
#include "settings/theme/theme_store.h"
#include "shots.h"
#include "spaces/kits/kit_run_ports.h"
#include "spaces/kits/setup_kit_run_state.h"
#include "spaces/kits/starter_kit.h"
#include "spaces/kits/starter_kit_run_state.h"
#include "spaces/protected_key_check.h"
#include "spaces/space_creation.h"
#include "spaces/space_rules.h"
#include "test_text.h"
#include "window_input.h"

#include <QQuickItem>
#include <QTest>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include "app_plugin_import.h"

namespace diz::app {
namespace {

using testing::clickThrough;
using testing::runTask;
using testing::scrollIntoView;

constexpr int kWait = 60000;
const char* const kCreateRoom = "/_matrix/client/v3/createRoom";

class SetupKitsFlow : public ComposedAppFlow, protected testing::QmlScreens, protected testing::ServerCalls {
 protected:
  SetupKitsFlow()
      : ComposedAppFlow(std::make_shared<backend::InMemorySecureStore>()),
        ServerCalls(homeserverAddress(), kPassword) {}

  void SetUp() override {
    ComposedAppFlow::SetUp();
    startQml();
    static settings::ThemeStore themes;
    registerAppPlugins(themes, *parts.families);
    RouterSlots inputs;
    inputs.signedIn = [] { return true; };
    inputs.onboardingDone = [] { return true; };
    Router::instance().configure(appRouteTable(), inputs);
    // This device keeps a section's key under the account's check.
    rooms::setProtectedKeyCheck([]() -> QCoro::Task<bool> { co_return true; });
  }
  void TearDown() override {
    servers.homeserver().limitRate(kCreateRoom, 0, std::chrono::milliseconds::zero());
    rooms::setProtectedKeyCheck({});
    m_engine.reset();
    Router::instance().reset();
    finishQml();
    ComposedAppFlow::TearDown();
  }

  QQuickItem* find(const char* name) const { return findInWindow(m_window, s(name)); }
  QQuickItem* shown(const char* name) {
    QQuickItem* item = nullptr;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          item = find(name);
          return item && item->isVisible();
        },
        kWait))
        << name;
    return item;
  }
  void tap(QQuickItem* item) const {
    ASSERT_TRUE(scrollIntoView(m_window, item));
    ASSERT_TRUE(clickThrough(m_window, item, Qt::LeftButton, kWait));
  }

  // A new space of Anna's with the kit switched on, its module page open and the kit's page
  // opened from it.
  template <typename State>
  State* openKit(const QString& space, const char* pluginId, const char* screenName) {
    runTask(plugins::AccountPlugins::of(*graph).activation().activate(space, s(pluginId)), kWait);
    Router::instance().go(s("/space/") + space + s("/apps"));
    // The page builds its rows anew once the switched-on module arrives: the row as it stands then.
    const std::string entry = std::string("spaceModule_") + pluginId;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* row = find(entry.c_str());
          return row && row->isVisible() && clickThrough(m_window, row, Qt::LeftButton, 2000);
        },
        kWait))
        << entry;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          QQuickItem* module = find("pluginHostModule");
          return module && module->property("spaceLoaded").toBool();
        },
        kWait));
    QQuickItem* screen = shown(screenName);
    if (!screen) return nullptr;
    auto* state = qobject_cast<State*>(screen->property("controller").value<QObject*>());
    if (state) {
      // The account's own ports, the pauses on the test's clock.
      kits::KitRunPorts ports = kits::KitRunPorts::installed();
      ports.clock = pace.asClock();
      state->setPorts(ports);
    }
    return state;
  }

  // Ends the run's pauses as they come until `until` holds; checked before each pause is ended,
  // so the run stands in the pause that follows the line the test waits for.
  bool driveUntil(const std::function<bool()>& until) {
    return QTest::qWaitFor(
        [&] {
          if (until()) return true;
          pace.fireAll();
          return false;
        },
        3 * kWait);
  }
  static qsizetype linesWith(const kits::KitRunState& state, const QString& text) {
    return state.log().filter(text).size();
  }

  QString channelNamed(const QString& space, const QString& name) {
    for (const backend::DizRoom& room : chatlist::visibleChannelsOfSpace(space)) {
      if (room.name == name) return room.roomId;
    }
    return {};
  }

  backend::testing::ManualClock pace;
};

TEST_F(SetupKitsFlow, TheClubKitBuildsTheStructureThatASecondMembersClientSees) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  registered("space-bot");
  const std::string annaToken = registered("anna")["access_token"];
  const nlohmann::json bert = registered("bert");
  const std::string bertToken = bert["access_token"];
  const QString bertId = q(bert["user_id"].get<std::string>());
  ASSERT_TRUE(signIn("anna")) << composition->controller().errorTextOrEmpty().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([this] { return plugins::AccountPlugins::find(*graph) != nullptr; }, kWait));
  ASSERT_NO_FATAL_FAILURE(showRouterView(480, 900));
  const QString space = runTask(rooms::createSpace(s("Sportverein"), std::nullopt), kWait);
  ASSERT_TRUE(join(bertToken, space));

  auto* kit = openKit<kits::SetupKitRunState>(space, "club_kit", "setupKitScreen");
  ASSERT_NE(kit, nullptr);
  EXPECT_EQ(kit->spaceId(), space);
  saveShot(m_window, s("club-kit-wizard"));
  tap(find("setupKitFewerTeams"));
  ASSERT_EQ(kit->teamCount(), 2);

  // Two rooms may be made, then the server refuses every further one until the test lifts it.
  servers.homeserver().limitRate(kCreateRoom, 2, std::chrono::hours(1));
  tap(find("setupKitStartButton"));
  ASSERT_TRUE(kit->running());
  ASSERT_TRUE(driveUntil([&] { return linesWith(*kit, s("⚠ Fehler bei")) > 0; }));
  const QStringList failed = kit->log();
  const qsizetype at = failed.indexOf(s("  → Channel \"Geschäftsführung\""));
  ASSERT_GE(at, 0) << failed.join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(failed.mid(at + 1, 3), (QStringList{s("    (rate-limit, retry in 2s)"), s("    (rate-limit, retry in 4s)"),
                                                s("    (rate-limit, retry in 6s)")}));
  EXPECT_TRUE(failed.at(at + 4).startsWith(s("  ⚠ Fehler bei \"Geschäftsführung\": ")));
  EXPECT_TRUE(failed.at(at + 4).contains(s("M_LIMIT_EXCEEDED"))) << failed.at(at + 4).toStdString();
  // The next channel is refused once; the limit ends while it waits for its retry.
  ASSERT_TRUE(driveUntil([&] { return linesWith(*kit, s("    (rate-limit, retry in 2s)")) == 2; }));
  servers.homeserver().limitRate(kCreateRoom, 0, std::chrono::milliseconds::zero());
  ASSERT_TRUE(driveUntil([&] { return kit->done() || !kit->running(); }));
  ASSERT_TRUE(kit->done()) << kit->log().join(QLatin1Char('\n')).toStdString();
  const QStringList log = kit->log();
  EXPECT_FALSE(log.contains(s("  ⚠ Schlüsselring nicht angelegt, Bereich nutzt den Space-Ring")))
      << "the board's section has its own ring";
  EXPECT_EQ(log.mid(log.size() - 5),
            (QStringList{QString(), s("⚠ Einrichtung mit Fehlern abgeschlossen"), s("  7 Rollen erstellt"),
                         s("  3 Bereiche erstellt"), s("  9 von 10 Channels erstellt (1 fehlgeschlagen)")}));
  ASSERT_NE(shown("kitDone"), nullptr);
  saveShot(m_window, s("club-kit-flow-done"));

  // What the server holds: the board's channels in their ring, the finances written by roles.
  EXPECT_EQ(rooms::spaceRoles(space).size(), 7 + 3) << "the kit's roles beside the space's three default roles";
  const QString finances = channelNamed(space, s("Finanzen"));
  const QString planning = channelNamed(space, s("Planung"));
  ASSERT_FALSE(finances.isEmpty() || planning.isEmpty());
  const nlohmann::json access = stateOf(annaToken, finances, "com.diz.channel_access");
  EXPECT_EQ(access["writeMode"], "roles");
  EXPECT_EQ(access["nurGenannteRollen"], true);
  EXPECT_EQ(access["allowedRoles"].size(), 4U);
  EXPECT_EQ(stateOf(annaToken, finances, "m.room.join_rules")["join_rule"], "invite");
  EXPECT_EQ(stateOf(annaToken, finances, "m.room.power_levels")["events_default"], 50);
  EXPECT_TRUE(stateOf(annaToken, finances, "com.diz.vault")["ring"].get<std::string>().find('#') != std::string::npos);

  // Bert is let into every channel of the space, then signs in on the same device.
  QStringList channels;
  for (const backend::DizRoom& room : chatlist::visibleChannelsOfSpace(space)) channels.append(room.roomId);
  ASSERT_EQ(channels.size(), 9);
  for (const QString& channel : channels) {
    ASSERT_FALSE(call("POST", annaToken, "/_matrix/client/v3/rooms/" + encoded(channel) + "/invite",
                      {{"user_id", bertId.toStdString()}})
                     .empty());
    ASSERT_TRUE(join(bertToken, channel));
  }
  runTask(composition->controller().signOut(), kWait);
  ASSERT_TRUE(signIn("bert")) << composition->controller().errorTextOrEmpty().toStdString();
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        const std::optional<backend::DizRoom> financesRoom = graph->roomsFacade().room(finances);
        return graph->roomsFacade().room(space) && financesRoom &&
               financesRoom->membership == backend::DizMembership::join;
      },
      kWait));
  backend::RoomStateAccess& state = graph->roomStateAccess();
  runTask(graph->roomsFacade().loadFullState(space), kWait);
  runTask(graph->roomsFacade().loadFullState(finances), kWait);
  runTask(graph->roomsFacade().loadFullState(planning), kWait);
  QStringList seenRoles;
  for (const rooms::SpaceRole& role : rooms::spaceRoles(space)) seenRoles.append(role.name);
  for (const char* name :
       {"Vorsitz", "Geschäftsführung", "Kassenwart", "Kassenprüfung", "Vorstand", "Team 1", "Team 2"})
    EXPECT_TRUE(seenRoles.contains(s(name))) << name;
  QStringList seenSections;
  for (const rooms::SpaceSection& section : rooms::cachedSections(space)) seenSections.append(section.name);
  EXPECT_EQ(seenSections, (QStringList{s("Vorstand"), s("Team 1"), s("Team 2")}));
  const rooms::ChannelAccess seen = rooms::channelAccessOf(finances);
  EXPECT_EQ(seen.writeMode, rooms::ChannelWriteMode::roles);
  EXPECT_TRUE(seen.nurGenannteRollen);
  EXPECT_EQ(seen.allowedRoles.size(), 4);
  EXPECT_EQ(state.readState(finances, s("m.room.power_levels"), QString()).value_or(Json())["events_default"], 50)
      << "only the writing roles post in the finances";
  EXPECT_EQ(state.readState(planning, s("m.room.power_levels"), QString()).value_or(Json())["events_default"], 0);
  runTask(composition->controller().signOut(), kWait);
}

TEST_F(SetupKitsFlow, TheStarterKitRunTwiceOnlySkipsTheSecondTime) {
  DIZ_REQUIRE_FAKE_HOMESERVER();
  registered("space-bot");
  registered("anna");
  ASSERT_TRUE(signIn("anna")) << composition->controller().errorTextOrEmpty().toStdString();
  ASSERT_TRUE(QTest::qWaitFor([this] { return graph->roomMirror().isLoaded(); }, kWait));
  ASSERT_TRUE(QTest::qWaitFor([this] { return plugins::AccountPlugins::find(*graph) != nullptr; }, kWait));
  ASSERT_NO_FATAL_FAILURE(showRouterView(480, 900));
  const QString space = runTask(rooms::createSpace(s("Treffpunkt"), std::nullopt), kWait);

  auto* kit = openKit<kits::StarterKitRunState>(space, "starter_kit", "starterKitScreen");
  ASSERT_NE(kit, nullptr);
  saveShot(m_window, s("starter-kit-wizard"));
  tap(find("starterKitStartButton"));
  ASSERT_TRUE(driveUntil([&] { return kit->done() || !kit->running(); }));
  ASSERT_TRUE(kit->done()) << kit->log().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(kit->log().last(), s("✓ Einrichtung abgeschlossen!"));
  EXPECT_EQ(rooms::readSpaceRules(space), kits::starterKitDefaultRules());
  ASSERT_TRUE(QTest::qWaitFor([&] { return chatlist::visibleChannelsOfSpace(space).size() == 3; }, kWait));
  EXPECT_FALSE(channelNamed(space, s("Serverregeln")).isEmpty());
  EXPECT_FALSE(channelNamed(space, s("Plauderecke")).isEmpty());
  QStringList sections;
  for (const rooms::SpaceSection& section : rooms::cachedSections(space)) sections.append(section.name);
  EXPECT_EQ(sections, (QStringList{s("Start"), s("Allgemein"), s("Offtopic")}));
  tap(shown("kitFinish"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return find("starterKitScreen") == nullptr; }, kWait)) << "the wizard closes";

  // The same space again from its module page: nothing is made, everything is skipped.
  const int roomsBefore = servers.homeserver().requestCount("POST", kCreateRoom);
  kit = openKit<kits::StarterKitRunState>(space, "starter_kit", "starterKitScreen");
  ASSERT_NE(kit, nullptr);
  EXPECT_FALSE(kit->done()) << "a new wizard starts on its start page";
  tap(find("starterKitStartButton"));
  ASSERT_TRUE(driveUntil([&] { return kit->done() || !kit->running(); }));
  ASSERT_TRUE(kit->done());
  EXPECT_EQ(kit->log(), (QStringList{s("Bereich \"Start\" gibt es schon — übersprungen"),
                                     s("  → Channel \"Serverregeln\" gibt es schon — übersprungen"),
                                     s("Bereich \"Allgemein\" gibt es schon — übersprungen"),
                                     s("  → Channel \"Café\" gibt es schon — übersprungen"),
                                     s("Bereich \"Offtopic\" gibt es schon — übersprungen"),
                                     s("  → Channel \"Plauderecke\" gibt es schon — übersprungen"),
                                     s("Serverregeln stehen schon — nicht überschrieben"), QString(),
                                     s("✓ Einrichtung abgeschlossen!")}));
  EXPECT_EQ(servers.homeserver().requestCount("POST", kCreateRoom), roomsBefore);
  saveShot(m_window, s("starter-kit-second-run"));
  runTask(composition->controller().signOut(), kWait);
}

}  // namespace
}  // namespace diz::app
