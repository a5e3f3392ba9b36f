// The switches on an installed account whose state cache the tests fill: core tools in a chat,
// the tool-room markers, modules of a space, and the permission service.

#include "backend/state/room_state_access.h"
#include "backend/storage/preferences_store.h"
#include "base/text.h"
#include "chatlist_fixture.h"
#include "plugins/framework/account_plugins.h"
#include "plugins/framework/catalog/plugin_registries.h"
#include "run_task.h"
#include "test_catalog.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace diz::plugins {
namespace {

using chatlist::testing::kOwn;
using chatlist::testing::roomOf;

const QString kRoom = QStringLiteral("!chat:example.org");
const QString kSpace = QStringLiteral("!space:example.org");

// The tests put state into the mirror's cache and then call the free functions or the account's
// services. What these write is read back through the room state access.
class Switches : public chatlist::testing::ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    m_catalog = testing::handBuiltinCatalog(*graph);
    backend::DizRoom room = roomOf(kRoom);
    backend::DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    // The level is raised for the space alone. The chat keeps the level roomOf gives it, and the
    // last test relies on that being below fifty.
    space.ownPowerLevel = 100;
    // The call takes the complete list of rooms, so a test that needs another one appends to the
    // present list instead of passing just the new room.
    graph->roomMirror().replaceRooms({room, space});
    // Both rooms start without state of the four types the switches look at, and a test then puts
    // in just the entries it is about.
    for (const QString& id : {kRoom, kSpace}) {
      for (const QString& type : {kRoomPluginType, kTravelRoomType, kTicketType, kModuleActivationType}) {
        noState(id, type);
      }
    }
  }
  const RoomToolRegistry& tools() const { return m_catalog->roomTools; }
  // Goes past the switches' own functions, so an assertion sees the content that was written and
  // not their reading of it.
  std::optional<Json> read(const QString& room, const QString& type, const QString& key) {
    return graph->roomStateAccess().readState(room, type, key);
  }

  std::shared_ptr<PluginCatalog> m_catalog;
};

// Each entry is a state key, which is the tool's id, with its content as JSON text. A null
// travelRoom leaves the room without a trip marker.
struct PluginStateCase {
  const char* name;
  QList<QPair<const char*, const char*>> entries;
  const char* travelRoom;
  QStringList expected;
};

TEST_F(Switches, EnabledToolsOfARoom) {
  const PluginStateCase cases[] = {
      {"nothing", {}, nullptr, {}},
      {"switched on and off",
       {{"todo", R"({"dedicated":false,"attached_at":1})"}, {"poll", "{}"}},
       nullptr,
       {QStringLiteral("todo")}},
      {"an empty state key is no tool",
       {{"", R"({"dedicated":true})"}, {"shopping", R"({"x":1})"}},
       nullptr,
       {QStringLiteral("shopping")}},
      {"a trip room lists travel", {}, R"({"name":"Rom"})", {QStringLiteral("travel")}},
      {"travel once", {{"travel", R"({"dedicated":true})"}}, R"({"name":"Rom"})", {QStringLiteral("travel")}},
      {"an unknown id is listed but has no tool",
       {{"kursplan", R"({"dedicated":true})"}},
       nullptr,
       {QStringLiteral("kursplan")}},
  };
  for (const PluginStateCase& c : cases) {
    SCOPED_TRACE(c.name);
    noState(kRoom, kRoomPluginType);
    noState(kRoom, kTravelRoomType);
    for (const auto& [key, content] : c.entries) putState(kRoom, kRoomPluginType, QString::fromUtf8(key), content);
    if (c.travelRoom) putState(kRoom, kTravelRoomType, QString(), c.travelRoom);
    EXPECT_EQ(enabledRoomPlugins(kRoom), c.expected);
    QStringList known;
    // The registry returns the tools it knows, so an id without a tool drops out here although
    // enabledRoomPlugins lists it. Code that needs a tool object should go through the registry.
    for (const auto& tool : tools().enabledRoomTools(kRoom)) known.append(tool->id);
    QStringList expectedKnown = c.expected;
    expectedKnown.removeAll(QStringLiteral("kursplan"));
    EXPECT_EQ(known, expectedKnown);
  }
}

TEST_F(Switches, ToolRoomsTicketsAndTheHiddenTest) {
  EXPECT_FALSE(isDedicatedPluginRoom(kRoom));
  putState(kRoom, kRoomPluginType, QStringLiteral("todo"), R"({"dedicated":false,"attached_at":1})");
  EXPECT_FALSE(isDedicatedPluginRoom(kRoom)) << "a chat with a tool stays a chat";
  putState(kRoom, kRoomPluginType, QStringLiteral("kursplan"), R"({"dedicated":true})");
  EXPECT_TRUE(isDedicatedPluginRoom(kRoom));
  EXPECT_TRUE(isHiddenToolRoom(kRoom));
  EXPECT_FALSE(isDedicatedPluginRoom(QStringLiteral("!unknown:example.org")));
  // The ticket content sits under the empty state key. A ticket that merely exists is not closed;
  // its status decides.
  putState(kRoom, kTicketType, QString(), R"({"status":"open"})");
  EXPECT_FALSE(isClosedTicketRoom(kRoom));
  putState(kRoom, kTicketType, QString(), R"({"status":"closed"})");
  EXPECT_TRUE(isClosedTicketRoom(kRoom));
  // The notes room is hidden through the account data that names it. It needs no state of its own
  // and is not among the mirror's rooms here.
  putAccountData("com.diz.personal_notes_room", R"({"room_id":"!notes:example.org"})");
  EXPECT_TRUE(isHiddenToolRoom(QStringLiteral("!notes:example.org")));
  EXPECT_FALSE(isHiddenToolRoom(QStringLiteral("!other:example.org")));
}

TEST_F(Switches, AttachingAndDetachingWriteTheEntries) {
  testing::runTask(attachPluginToRoom(kRoom, QStringLiteral("shopping")));
  const std::optional<Json> attached = read(kRoom, kRoomPluginType, QStringLiteral("shopping"));
  ASSERT_TRUE(attached);
  // Attaching must not mark the room as dedicated, or the chat itself would be hidden as a tool
  // room.
  EXPECT_FALSE((*attached)["dedicated"].get<bool>());
  // A present-day time has 13 digits in milliseconds, such as 1700000000000, and 10 in seconds, so
  // the length tells the units apart.
  EXPECT_EQ(std::to_string((*attached)["attached_at"].get<qint64>()).size(), 13u) << "milliseconds";
  EXPECT_EQ(enabledRoomPlugins(kRoom), QStringList{QStringLiteral("shopping")});
  testing::runTask(detachPluginFromRoom(kRoom, QStringLiteral("shopping")));
  EXPECT_TRUE(enabledRoomPlugins(kRoom).isEmpty());

  // Detaching travel from a trip room clears the marker too; from a chat only the entry.
  putState(kRoom, kTravelRoomType, QString(), R"({"name":"Rom"})");
  testing::runTask(detachPluginFromRoom(kRoom, QStringLiteral("travel")));
  // Either piece of state alone would keep travel listed, so both have to be emptied. Matrix room
  // state cannot be deleted, just replaced, which is why an empty object stands for "off".
  EXPECT_EQ(read(kRoom, kTravelRoomType, QString())->dump(), "{}");
  EXPECT_EQ(read(kRoom, kRoomPluginType, QStringLiteral("travel"))->dump(), "{}");
  EXPECT_TRUE(enabledRoomPlugins(kRoom).isEmpty());
}

TEST_F(Switches, ModulesOfASpace) {
  AccountPlugins& plugins = AccountPlugins::of(*graph);
  plugins.start();
  SpaceModuleActivation& modules = plugins.activation();
  // Three kinds of content: a real true, a removal mark without "active", and a text where a
  // boolean belongs. The first alone counts as active, and "mitglieder", which has no entry, is
  // off too.
  putState(kSpace, kModuleActivationType, QStringLiteral("agenda"), R"({"active":true})");
  putState(kSpace, kModuleActivationType, QStringLiteral("kanban"), R"({"removed_by_user":true})");
  putState(kSpace, kModuleActivationType, QStringLiteral("polls"), R"({"active":"yes"})");
  EXPECT_TRUE(modules.isActive(kSpace, QStringLiteral("agenda")));
  EXPECT_FALSE(modules.isActive(kSpace, QStringLiteral("kanban"))) << "only active counts";
  EXPECT_FALSE(modules.isActive(kSpace, QStringLiteral("polls")));
  EXPECT_FALSE(modules.isActive(kSpace, QStringLiteral("mitglieder")));

  testing::runTask(modules.deactivate(kSpace, QStringLiteral("agenda")));
  const std::optional<Json> off = read(kSpace, kModuleActivationType, QStringLiteral("agenda"));
  // Switching off writes an explicit false together with the removal mark, so the entry records
  // that a user took the module away and differs from one that was never set.
  EXPECT_FALSE((*off)["active"].get<bool>());
  EXPECT_TRUE((*off)["removed_by_user"].get<bool>());
  EXPECT_FALSE(off->contains("activated_by"));
  // Another manager switches it on again: the cache wins until the sync names the type.
  putState(kSpace, kModuleActivationType, QStringLiteral("agenda"), R"({"active":true})", QStringLiteral("@b:hs"));
  EXPECT_FALSE(modules.isActive(kSpace, QStringLiteral("agenda")));
  // A change that names another type must leave the cached answer alone, or unrelated room traffic
  // would undo the user's own switch.
  emit graph->roomMirror().roomChanged(backend::RoomChange{kSpace, {QStringLiteral("m.room.name")}});
  EXPECT_TRUE(modules.isCached(kSpace, QStringLiteral("agenda")));
  // Dropping the cached answer is the first of two steps. The room state still returns the own
  // write over the synced one for 60 s, so the other manager's choice does not show at once.
  emit graph->roomMirror().roomChanged(backend::RoomChange{kSpace, {kModuleActivationType}});
  EXPECT_FALSE(modules.isCached(kSpace, QStringLiteral("agenda")));
  // The own write no longer overlays the state once its 60 s are over.
  clock.advance(std::chrono::seconds(61));
  // After 61 s the overlay has run out, and with the cached answer gone as well the synced true
  // comes through.
  EXPECT_TRUE(modules.isActive(kSpace, QStringLiteral("agenda")));

  // The module carries a removal mark from above. Activating it must still work, since that mark
  // does not block a later choice.
  testing::runTask(modules.activate(kSpace, QStringLiteral("kanban")));
  const std::optional<Json> on = read(kSpace, kModuleActivationType, QStringLiteral("kanban"));
  EXPECT_TRUE((*on)["active"].get<bool>());
  EXPECT_EQ((*on)["activated_by"].get<std::string>(), toStdString(kOwn));
  EXPECT_TRUE(modules.isActive(kSpace, QStringLiteral("kanban")));
}

TEST_F(Switches, TheSupportBotIsAFullUserIdOrNone) {
  // A full id needs the leading @, a name, a colon and a server, and no space inside. Each false
  // case breaks one of these or more, for example "@bot:" with an empty server.
  const QPair<const char*, bool> cases[] = {
      {"@bot:example.org", true}, {"bot", false},      {"@bot", false},   {"@:example.org", false},
      {"@bot:", false},           {"@b ot:hs", false}, {"bot:hs", false}, {"", false},
  };
  for (const auto& [text, full] : cases) EXPECT_EQ(isFullUserId(QString::fromUtf8(text)), full) << text;
  // Without a source to ask there is no bot, and the call answers with none instead of failing.
  EXPECT_FALSE(supportBotUserId(nullptr));
}

// A family's service made on first use before the account's start made the account's plugins
// without the start's parts; the start hands them its preferences all the same, so a list's
// sort chosen on its screen is kept for the next opening.
TEST_F(Switches, PluginsMadeBeforeTheStartReadTheStartsPreferences) {
  // The first call of `of` makes the object, here without any options, which is why it has no
  // preferences yet.
  AccountPlugins& early = AccountPlugins::of(*graph);
  EXPECT_EQ(early.preferences(), nullptr);
  const QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const auto preferences =
      std::make_shared<backend::PreferencesStore>(dir.filePath(QStringLiteral("preferences.json")));
  startAccountPlugins(*graph, testing::withCatalog(m_catalog, AccountPlugins::Options{preferences, {}, {}, {}, {}}));
  // The start has to fill in the existing object and not make a new one. Services already handed
  // out refer to it and would otherwise go on without the preferences.
  EXPECT_EQ(&AccountPlugins::of(*graph), &early);
  EXPECT_EQ(AccountPlugins::of(*graph).preferences(), preferences.get());
}

// The events are the raw text of that one object, spliced into a full power-level content below.
// The levels are what the service is asked to ensure.
struct PowerCase {
  const char* name;
  const char* events;
  EventLevels levels;
  const char* expected;
};

TEST_F(Switches, ThePermissionServiceOpensMissingTypesOnly) {
  PluginPermissionService& permissions = AccountPlugins::of(*graph).permissions();
  const QString agenda = QStringLiteral("com.diz.agenda.eintrag");
  const QString note = QStringLiteral("com.diz.agenda.notiz");
  // An integer already set wins over the level asked for, so 25 stays although 0 was requested.
  // The text "0" is no valid level here and counts as missing.
  const PowerCase cases[] = {
      {"missing types are set",
       R"({})",
       {{agenda, 0}, {note, 0}},
       R"({"com.diz.agenda.eintrag":0,"com.diz.agenda.notiz":0})"},
      {"an integer level stays",
       R"({"com.diz.agenda.eintrag":25})",
       {{agenda, 0}, {note, 0}},
       R"({"com.diz.agenda.eintrag":25,"com.diz.agenda.notiz":0})"},
      {"a non-integer is replaced",
       R"({"com.diz.agenda.eintrag":"0"})",
       {{agenda, 0}},
       R"({"com.diz.agenda.eintrag":0})"},
  };
  int room = 0;
  for (const PowerCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own room. The first two ask for the same types, so in one room they would
    // share a done key and the second could pass for already handled.
    const QString roomId = QStringLiteral("!pl%1:example.org").arg(++room);
    backend::DizRoom channel = roomOf(roomId);
    // The own level must reach fifty for the service to write, which the next test shows from the
    // other side.
    channel.ownPowerLevel = 100;
    QList<backend::DizRoom> rooms = graph->roomMirror().rooms();
    rooms.append(channel);
    graph->roomMirror().replaceRooms(rooms);
    // For the second case this gives an object with the users' levels beside
    // "events":{"com.diz.agenda.eintrag":25}. The users are there to show that the write keeps the
    // keys it does not concern.
    const std::string content = std::string(R"({"users":{"@ich:example.org":100},"events":)") + c.events + "}";
    putState(roomId, QStringLiteral("m.room.power_levels"), QString(), content.c_str());
    testing::runTask(permissions.ensureEventPowerLevels(roomId, c.levels));
    const std::optional<Json> written = read(roomId, QStringLiteral("m.room.power_levels"), QString());
    EXPECT_EQ((*written)["events"].dump(), c.expected);
    EXPECT_EQ((*written)["users"].dump(), R"({"@ich:example.org":100})") << "the rest stays";
    EXPECT_TRUE(permissions.isDone(PluginPermissionService::doneKey(roomId, c.levels)));
  }
}

TEST_F(Switches, AMemberBelowFiftyWritesNothingAndIsAskedAgain) {
  PluginPermissionService& permissions = AccountPlugins::of(*graph).permissions();
  // The events are empty, so the type asked for is missing and a write would be due. What prevents
  // it is the member's own level.
  putState(kRoom, QStringLiteral("m.room.power_levels"), QString(), R"({"events":{}})");
  const EventLevels levels{{QStringLiteral("com.diz.poll.vote"), 0}};
  testing::runTask(permissions.ensureEventPowerLevels(kRoom, levels));
  EXPECT_EQ((*read(kRoom, QStringLiteral("m.room.power_levels"), QString()))["events"].dump(), "{}");
  // Not marked as done, so a later call tries again and can succeed once the member's level has
  // been raised. Marking it here would leave the type closed.
  EXPECT_FALSE(permissions.isDone(PluginPermissionService::doneKey(kRoom, levels)));
  // The key is the room id, a bar and the event types joined by commas. The requested levels do
  // not appear in it, so the types alone tell two requests for a room apart.
  EXPECT_EQ(PluginPermissionService::doneKey(kRoom, {{QStringLiteral("a"), 0}, {QStringLiteral("b"), 0}}),
            kRoom + QStringLiteral("|a,b"));
}

}  // namespace
}  // namespace diz::plugins
