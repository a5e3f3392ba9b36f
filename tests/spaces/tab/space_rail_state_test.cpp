// The rail's state on an installed account: the order with the community space pinned, drops
// and folder changes written to "com.diz.space_layout", a malformed stored layout, the badges,
// dots and muted markers of the tiles, the sections the own user sees, the section blocks and
// the menus by rights.

#include "spaces/tab/space_rail_state.h"
#include "backend/account_data/account_data_cache.h"
#include "backend/base/json.h"
#include "backend/base/user_message_error.h"
#include "chatlist_fixture.h"
#include "chats/chat_list_filter.h"
#include "language_scope.h"
#include "log/debug_log.h"
#include "run_task.h"
#include "spaces/tab/space_badges.h"
#include "spaces/tab/space_overview_model.h"
#include "spaces/tab/space_rail_model.h"
#include "spaces/tab/spaces_page_controller.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace diz::spacenav;
using namespace diz::chatlist::testing;
using diz::Json;

namespace {

// The spelling of these ids matters: the mirror sorts by id, so without a saved order the sequence
// is community, team, club, whatever order replaceRooms is given.
const QString kCommunity = QStringLiteral("!gemeinschaft:example.org");
const QString kClub = QStringLiteral("!verein:example.org");
const QString kTeam = QStringLiteral("!team:example.org");

// Adds a rail with a fixed clock, a pinned community space and German texts to the installed
// account of the base fixture. Tests put rooms into the mirror and state into the account, act on
// the rail, and then compare either its rows or the layout it stored.
class SpaceRailStateTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    // Several tests compare visible texts such as "Allgemein" or "der Space-Raum selbst", which
    // depend on the language in force.
    m_german = std::make_unique<diz::testing::LanguageScope>(diz::ui::AppLanguage::german);
    SpaceRailState::Options options;
    options.communitySpaceId = kCommunity;
    // A standing clock makes generated ids predictable: folder_1700000000000000 for folders and
    // local_1700000000000000 for sections.
    options.nowMicros = [] { return qint64(1'700'000'000'000'000); };
    rail = std::make_unique<SpaceRailState>(*graph, options);
  }
  void TearDown() override {
    // Goes before the base fixture is taken down, because the rail was built on the graph that the
    // base sets up.
    rail.reset();
    m_german.reset();
    ChatListAccountTest::TearDown();
  }
  static DizRoom space(const QString& id) {
    DizRoom room = roomOf(id);
    room.isSpace = true;
    room.creatorId = kFounder;
    return room;
  }
  // Made the spaces; the role tables he writes count.
  static inline const QString kFounder = QStringLiteral("@gruender:example.org");
  // The three counts are notifications, mentions and unread messages, in that order.
  // channel("!erw:example.org", kTeam, 0, 2, 2) therefore has two mentions and two unread messages
  // but no notification.
  static DizRoom channel(const char* id, const QString& parent, qint64 notifying = 0, qint64 mentions = 0,
                         qint64 unread = 0, DizNotifyState state = DizNotifyState::all) {
    DizRoom room = roomOf(s(id));
    room.parentSpaceIds = {parent};
    room.notificationCount = notifying;
    room.highlightCount = mentions;
    room.unreadCount = unread;
    room.notifyState = state;
    return room;
  }
  QStringList rowKeys() const {
    QStringList keys;
    for (const RailRow& row : rail->rows()) keys.append(row.key());
    return keys;
  }
  // Reads what was written to the account data and not the rail's memory, so a test can tell the
  // two apart. With nothing stored it gives a null value.
  Json storedLayout() const { return graph->accountDataCache().get(kSpaceLayoutType).value_or(Json()); }

  std::unique_ptr<SpaceRailState> rail;

 private:
  std::unique_ptr<diz::testing::LanguageScope> m_german;
};

TEST_F(SpaceRailStateTest, CommunitySpaceFirstAndDropsAreSaved) {
  graph->roomMirror().replaceRooms({space(kClub), space(kCommunity), space(kTeam)});
  // The saved order leaves out the community space, which must lead all the same.
  putAccountData("com.diz.space_layout", R"({"order": ["!team:example.org", "!verein:example.org"]})");
  diz::testing::runTask(rail->loadLayout());
  EXPECT_EQ(rowKeys(), (QStringList{s("space_") + kCommunity, s("space_") + kTeam, s("space_") + kClub}));

  // The club dropped at the very top lands second; the community space itself does not move.
  rail->dropRow(2, 0);
  EXPECT_EQ(rail->orderedSpaceIds(), (QStringList{kCommunity, kClub, kTeam}));
  // Gap 3 is the list end. Row 0 is the pinned space, so the drop is ignored and the order stays
  // as the previous drop left it.
  rail->dropRow(0, 3);
  EXPECT_EQ(rail->orderedSpaceIds(), (QStringList{kCommunity, kClub, kTeam}));
  // The whole shown order is stored, including the community space that the saved one did not
  // name.
  EXPECT_EQ(storedLayout()["order"], Json::parse(R"(["!gemeinschaft:example.org","!verein:example.org",
                                                    "!team:example.org"])"));
}

TEST_F(SpaceRailStateTest, FoldersAreFiledRenamedToggledAndRemovedIntoTheLayout) {
  graph->roomMirror().replaceRooms({space(kCommunity), space(kClub), space(kTeam)});
  const SpaceFolder folder = rail->createFolder(s("Arbeit"));
  EXPECT_EQ(folder.id, s("folder_1700000000000000"));
  // Filing the space writes the layout as well, as the stored folder below shows.
  rail->moveToFolder(kTeam, folder.id);
  // The mirror holds its rooms by id; the folder stands where its first member stood.
  EXPECT_EQ(rowKeys(), (QStringList{s("space_") + kCommunity, s("folder_") + folder.id, s("space_") + kTeam,
                                    s("space_") + kClub}));
  EXPECT_EQ(storedLayout()["folders"].dump(),
            R"([{"id":"folder_1700000000000000","name":"Arbeit","expanded":true,"spaceIds":["!team:example.org"]}])");
  // Closes the folder. The rename that follows must leave this alone, which the stored "expanded"
  // value checks.
  rail->toggleFolder(folder.id);
  rail->renameFolder(folder.id, s("Büro"));
  // Of the four rows the member's row is gone: community space, folder header and club remain.
  EXPECT_EQ(rowKeys().size(), 3);
  EXPECT_EQ(storedLayout()["folders"][0]["name"], "Büro");
  EXPECT_EQ(storedLayout()["folders"][0]["expanded"], false);
  // Moving into a folder that does not exist changes only memory.
  rail->toggleFolder(folder.id);
  rail->moveToFolder(kTeam, s("folder_keiner"));
  // The stored folder still names the team from the last write, while the rail in memory no longer
  // has it in any folder.
  EXPECT_EQ(storedLayout()["folders"][0]["spaceIds"].size(), 1u);
  EXPECT_FALSE(rail->folderOf(kTeam));
  // Removing a folder does not remove its spaces; the team returns to the top level, and this time
  // the change is written.
  rail->removeFolder(folder.id);
  EXPECT_EQ(rowKeys(), (QStringList{s("space_") + kCommunity, s("space_") + kTeam, s("space_") + kClub}));
  EXPECT_EQ(storedLayout()["folders"].dump(), "[]");
}

TEST_F(SpaceRailStateTest, AMalformedStoredLayoutKeepsTheMirrorOrderAndALaterOneFollows) {
  graph->roomMirror().replaceRooms({space(kClub), space(kTeam)});
  // The folder has no id, so the folder list is rejected, while the order beside it is still read.
  putAccountData("com.diz.space_layout", R"({"order": ["!team:example.org"], "folders": [{"name": "ohne id"}]})");
  diz::testing::runTask(rail->loadLayout());
  EXPECT_EQ(rail->orderedSpaceIds(), (QStringList{kTeam, kClub}));
  // Nothing had been loaded before, so the fallback for the rejected folders is an empty list.
  EXPECT_TRUE(rail->folders().isEmpty());
  // Another device's arrangement comes through the change stream; a second load reads nothing.
  putAccountData("com.diz.space_layout", R"({"order": ["!verein:example.org"]})");
  diz::testing::runTask(rail->loadLayout());
  // By id the team would stand first. The club in front shows that the newly stored order is in
  // use.
  EXPECT_EQ(rail->orderedSpaceIds(), (QStringList{kClub, kTeam}));
}

TEST_F(SpaceRailStateTest, RebuildsOncePerTurnOfTheLoop) {
  // The spy has to be connected before the requests, otherwise the signal could not be counted.
  QSignalSpy changed(rail.get(), &SpaceRailState::changed);
  rail->scheduleRebuild();
  rail->scheduleRebuild();
  // The event loop has not run since the two requests, so the rebuild is still outstanding.
  EXPECT_TRUE(rail->rebuildPending());
  // Waiting runs the event loop, which carries out the rebuild; after five seconds without the
  // signal the test stops.
  ASSERT_TRUE(changed.wait(5000));
  // Both requests were merged into one rebuild and one signal.
  EXPECT_EQ(changed.size(), 1);
  EXPECT_FALSE(rail->rebuildPending());
}

TEST_F(SpaceRailStateTest, BadgesDotsAndMutedMarkers) {
  DizRoom club = space(kClub);
  // A space is a room too, and its own notifications count towards its badge.
  club.notificationCount = 1;
  const QString other = s("!andere:example.org");
  DizRoom quietSpace = space(other);
  // The muted marker on the tile comes from this setting of the space itself, not from its
  // channels.
  quietSpace.notifyState = DizNotifyState::mentionsOnly;
  // Each space shows one outcome. The club has a loud channel and one set to none, the team has
  // mentions only, and the third space has unread messages without any notification or mention.
  graph->roomMirror().replaceRooms({
      club,
      space(kTeam),
      quietSpace,
      channel("!a:example.org", kClub, 3, 0, 3),
      channel("!aus:example.org", kClub, 9, 0, 9, DizNotifyState::none),
      channel("!erw:example.org", kTeam, 0, 2, 2),
      channel("!leise:example.org", other, 0, 0, 4, DizNotifyState::mentionsOnly),
  });
  diz::rooms::ChatListFilter filter = diz::rooms::buildChatListFilter();
  const QHash<QString, SpaceBadge> badges = spaceBadgesOf(graph->roomMirror().rooms(), filter);
  ASSERT_TRUE(badges.contains(kClub));
  // 3 from channel a plus 1 from the space's own room. The 9 of the channel set to none are left
  // out.
  EXPECT_EQ(badges.value(kClub).notifications, 4);
  EXPECT_EQ(badges.value(kClub).details, (QStringList{s("!a:example.org: 3"), s("der Space-Raum selbst: 1")}));
  // Mentions only: a badge of 0 with the alert.
  EXPECT_EQ(badges.value(kTeam).notifications, 0);
  EXPECT_EQ(badges.value(kTeam).highlights, 2);
  // Four unread messages alone make no badge; they only lead to the dot checked further down.
  EXPECT_FALSE(badges.contains(other));
  // The line lists the spaces sorted by id, which a QHash would not do by itself. The team's entry
  // shows 0 because the line gives notifications, not mentions.
  EXPECT_EQ(spaceBadgesLogLine(badges),
            s("Abzeichen am Space: !team:example.org ← !erw:example.org: 0 | !verein:example.org ← !a:example.org: 3, "
              "der Space-Raum selbst: 1"));

  // Keyed by space id so that the checks do not depend on the position of a tile in the rail.
  QHash<QString, RailTile> tiles;
  for (const RailTile& tile : railTilesOf(*rail)) tiles.insert(tile.spaceId, tile);
  EXPECT_TRUE(tiles.value(kClub).hasBadge);
  EXPECT_EQ(tiles.value(kClub).badgeText, s("4"));
  EXPECT_FALSE(tiles.value(kClub).badgeAlert);
  // A zero is shown on purpose: the mentions need a badge that can carry the alert, although no
  // notification is counted.
  EXPECT_EQ(tiles.value(kTeam).badgeText, s("0"));
  EXPECT_TRUE(tiles.value(kTeam).badgeAlert);
  EXPECT_FALSE(tiles.value(other).hasBadge);
  // Unread messages without a badge give the dot, and the muted marker can stand beside it.
  EXPECT_TRUE(tiles.value(other).showDot);
  EXPECT_TRUE(tiles.value(other).muted);
  EXPECT_FALSE(tiles.value(kClub).muted);
}

TEST_F(SpaceRailStateTest, TheModelAnnouncesOnlyChangedRows) {
  graph->roomMirror().replaceRooms({space(kCommunity), space(kClub), space(kTeam)});
  SpaceRailModel model;
  model.setState(rail.get());
  ASSERT_EQ(model.rowCount(), 3);
  // The spies are created after the first fill, so they record only what the later rebuilds
  // announce.
  QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  QSignalSpy moved(&model, &QAbstractItemModel::rowsMoved);
  DizRoom club = space(kClub);
  club.notificationCount = 2;
  graph->roomMirror().upsertRooms({club});
  // Called directly, so the test need not wait for a scheduled rebuild.
  model.rebuild();
  ASSERT_EQ(changed.size(), 1);
  // The club sorts last by id and sits in row 2. The first argument of dataChanged is the top left
  // index.
  EXPECT_EQ(changed.at(0).at(0).toModelIndex().row(), 2);
  // Gap 1 lies between the community space and the team, so the club changes places with the team.
  rail->dropRow(2, 1);
  model.rebuild();
  EXPECT_EQ(moved.size(), 1);
  EXPECT_EQ(model.tiles().at(1).spaceId, kClub);
  // Neither the new badge nor the move may reset the model, since a reset makes attached views
  // drop their selection and other state.
  EXPECT_EQ(reset.size(), 0);
}

// Adds a club with three sections and four channels. Section b1 is open, b2 is restricted to one
// role, and b3 is restricted with an empty role list. Two channels have no section, so they end up
// in the general block.
class SpaceSectionsTest : public SpaceRailStateTest {
 protected:
  // The mirrored room gets the exact level, while the power level state says 100 for levels from
  // 50 up and 0 below. With a state_default of 50 the own user is thus either a manager or a plain
  // member.
  void openClub(qint64 ownLevel) {
    DizRoom club = space(kClub);
    club.ownPowerLevel = ownLevel;
    club.powerLevelKnown = true;
    graph->roomMirror().replaceRooms({club, channel("!allgemein:example.org", kClub),
                                      channel("!vorstand:example.org", kClub), channel("!offen:example.org", kClub),
                                      channel("!ohne:example.org", kClub)});
    putState(kClub, s("m.room.power_levels"), QString(),
             ownLevel >= 50 ? R"({"users": {"@ich:example.org": 100}, "state_default": 50})"
                            : R"({"users": {"@ich:example.org": 0}, "state_default": 50})");
    putState(kClub, s("com.diz.section"), s("b1"), R"({"name": "Offen", "order": 1})");
    putState(kClub, s("com.diz.section"), s("b2"),
             R"({"name": "Vorstand", "order": 2, "is_restricted": true, "allowed_roles": ["vorstand"]})");
    // Restricted without naming a role, this section stays visible to members, unlike b2.
    putState(kClub, s("com.diz.section"), s("b3"),
             R"({"name": "Frei", "order": 3, "is_restricted": true, "allowed_roles": []})");
    putState(kClub, s("com.diz.role"), s("vorstand"), R"({"name": "Vorstand"})");
    // The membership of a channel is recorded on both sides: here as a child event of the space,
    // and above as the parent id in the mirrored room.
    for (const char* child :
         {"!allgemein:example.org", "!vorstand:example.org", "!offen:example.org", "!ohne:example.org"})
      putState(kClub, s("m.space.child"), s(child), R"({"via": ["example.org"]})");
    putState(kClub, s("com.diz.channel_section"), s("!offen:example.org"), R"({"section_id": "b1"})");
    putState(kClub, s("com.diz.channel_section"), s("!vorstand:example.org"), R"({"section_id": "b2"})");
    // Comes last, when the rooms and the whole state are in place.
    diz::testing::runTask(rail->selectSpace(graph->roomMirror().room(kClub)));
  }
  QStringList visibleIds() const {
    QStringList ids;
    for (const diz::rooms::SpaceSection& section : rail->visibleSections()) ids.append(section.id);
    return ids;
  }
};

TEST_F(SpaceSectionsTest, VisibleSectionsByLevelAndRoles) {
  struct Case {
    const char* name;
    qint64 level;
    const char* memberRoles;
    QStringList visible;
  };
  // The general permission starts at 99: one level less and the role tables decide. An empty table
  // then hides b2 only, and at level 0 the assigned role "vorstand" brings it back. b3 is in every
  // list because its role list is empty.
  for (const Case& c : std::vector<Case>{
           {"level 99 sees all", 99, R"({})", {s("b1"), s("b2"), s("b3")}},
           {"level 98 follows the roles", 98, R"({})", {s("b1"), s("b3")}},
           {"a holder of the role",
            0,
            R"({"assignments": {"@ich:example.org": ["vorstand"]}})",
            {s("b1"), s("b2"), s("b3")}},
       }) {
    // Sent as the founder, who is the creator of the space; the role assignments take effect from
    // him.
    putState(kClub, s("com.diz.member_roles"), QString(), c.memberRoles, kFounder);
    DizRoom club = space(kClub);
    club.ownPowerLevel = c.level;
    club.powerLevelKnown = true;
    graph->roomMirror().upsertRooms({club});
    // Only the first round opens the club. Later rounds change the level and roles under the open
    // space, so the visible sections must follow without a new selection.
    if (!rail->selectedSpace()) openClub(c.level);
    // Must come after openClub, which writes power levels of its own and would overwrite these.
    putState(kClub, s("m.room.power_levels"), QString(),
             c.level >= 99 ? R"({"users": {"@ich:example.org": 99}})" : R"({"users": {"@ich:example.org": 0}})");
    EXPECT_EQ(visibleIds(), c.visible) << c.name;
  }
  diz::testing::runTask(rail->selectSpace(std::nullopt));
  EXPECT_TRUE(rail->visibleSections().isEmpty());
}

TEST_F(SpaceSectionsTest, BlocksWithTheGeneralBlockAndTheCollapsedState) {
  openClub(0);
  CollapsedSectionsStore& collapsed = rail->collapsedSections();
  // Closes b3 in the store that is handed to the block builder; the block must come out closed
  // while still being listed.
  collapsed.setCollapsed(s("b3"), true);
  const QList<OverviewBlock> blocks = overviewBlocksOf(*rail, collapsed, {});
  QStringList keys;
  for (const OverviewBlock& block : blocks) keys.append(block.key());
  // The restricted section is not shown, nor its channel in "Allgemein".
  EXPECT_EQ(keys, (QStringList{s("b1"), s("b3"), kGeneralSectionId}));
  EXPECT_EQ(blocks.at(0).channels.size(), 1);
  // A section without channels still gets its block.
  EXPECT_TRUE(blocks.at(1).channels.isEmpty());
  EXPECT_FALSE(blocks.at(1).expanded);
  EXPECT_EQ(blocks.at(2).section.name, s("Allgemein"));
  // These are the two channels without a section. The one in the hidden b2 does not fall back into
  // this block.
  EXPECT_EQ(blocks.at(2).channels.size(), 2);
  // The own level is 0, below the state_default of 50.
  EXPECT_FALSE(blocks.at(0).mayManageChildren);
  // Without a section asked for, every block is without shortcuts.
  EXPECT_TRUE(blocks.at(0).shortcuts.isEmpty());
}

TEST_F(SpaceSectionsTest, MuteMarkerOnlyWhenEveryChannelIsReducedAndTheSpaceIsLoud) {
  openClub(0);
  // This is the only channel of b1, so reducing it to mentions reduces the entire section.
  DizRoom offen = channel("!offen:example.org", kClub, 0, 0, 0, DizNotifyState::mentionsOnly);
  graph->roomMirror().upsertRooms({offen});
  CollapsedSectionsStore& collapsed = rail->collapsedSections();
  // The flag says whether the space itself is muted. With true the section counts as muted but
  // gets no marker of its own; with false the same section shows it.
  EXPECT_TRUE(overviewBlocksOf(*rail, collapsed, {true, {}}).at(0).allChannelsMuted);
  EXPECT_FALSE(overviewBlocksOf(*rail, collapsed, {true, {}}).at(0).showMuteMarker);
  EXPECT_TRUE(overviewBlocksOf(*rail, collapsed, {false, {}}).at(0).showMuteMarker);
  // Block 1 is b3. It has no channels, and an empty section gets no marker even under a loud
  // space.
  EXPECT_FALSE(overviewBlocksOf(*rail, collapsed, {false, {}}).at(1).showMuteMarker);
}

TEST_F(SpaceSectionsTest, MenuEntriesByRights) {
  struct Case {
    const char* name;
    qint64 level;
    const char* section;
    QStringList ids;
  };
  // The mute entries need at least one channel and the management entries need the rights, so a
  // member on the empty b3 gets no menu at all. The general block has two channels and a manager
  // gets both groups plus "channels". An empty id stands for a separator.
  for (const Case& c : std::vector<Case>{
           {"a member, a section with a channel",
            0,
            "b1",
            {s("mute:0"), s("mute:1"), s("mute:2"), s("mute:3"), s("mute:4"), QString()}},
           {"a member, an empty section opens nothing", 0, "b3", {}},
           {"a manager, an empty section", 100, "b3", {s("access"), QString(), s("sections")}},
           {"a manager, two channels",
            100,
            "__general__",
            {s("mute:0"), s("mute:1"), s("mute:2"), s("mute:3"), s("mute:4"), QString(), s("access"), QString(),
             s("sections"), s("channels")}},
       }) {
    openClub(c.level);
    SpacesPageController controller(rail.get());
    QStringList ids;
    // A separator has no id of its own, and reading it yields an empty string, which the expected
    // lists contain as QString().
    for (const QVariant& entry : controller.sectionMenu(s(c.section)))
      ids.append(entry.toMap().value(s("id")).toString());
    EXPECT_EQ(ids, c.ids) << c.name;
    // Closing the space lets the next case start from a fresh selection with its own level.
    diz::testing::runTask(rail->selectSpace(std::nullopt));
  }
}

TEST_F(SpaceSectionsTest, AnAddedSectionShowsAtOnceAndGoesWhenItsCreationFails) {
  openClub(100);
  // Returns at once with a provisional id made from the fixed clock, before the creation has
  // finished.
  const std::optional<diz::rooms::SpaceSection> local = rail->addSection(s("Neu"));
  ASSERT_TRUE(local);
  EXPECT_EQ(local->id, s("local_1700000000000000"));
  // One above the highest existing order, which is 3 for b3, so the new section stands last.
  EXPECT_EQ(local->order, 4);
  EXPECT_EQ(rail->sections().last().id, local->id);
  // The double has no native session to write with: the creation fails, the section goes, and a
  // channel waiting for its id gets none.
  const std::optional<QString> final = diz::testing::runTask(rail->finalSectionId(local->id));
  // Waiting for the final id lets the creation run to its end; an empty result tells the caller
  // that there is no section to use.
  EXPECT_FALSE(final);
  EXPECT_EQ(rail->sections().size(), 3);
  // An id that is already final is handed back unchanged.
  EXPECT_EQ(diz::testing::runTask(rail->finalSectionId(s("b1"))), s("b1"));
  // Without an open space nothing is added.
  diz::testing::runTask(rail->selectSpace(std::nullopt));
  EXPECT_FALSE(rail->addSection(s("Neu")));
}

TEST_F(SpaceSectionsTest, AChannelNeedsAMirroredSpace) {
  openClub(100);
  // The club is open and the level is 100, but the id asked for is not in the mirror. The error
  // leaves the coroutine through runTask and is of the type meant for display to the user.
  EXPECT_THROW(diz::testing::runTask(rail->createChannel(s("!unbekannt:example.org"), std::nullopt, s("Kanal"), false,
                                                         false, std::nullopt)),
               diz::backend::UserMessageError);
}

TEST_F(SpaceRailStateTest, TheSpaceSheetFollowsFoldersAndTheCommunitySpace) {
  graph->roomMirror().replaceRooms({space(kCommunity), space(kClub)});
  SpacesPageController controller(rail.get());
  // Collects the entry ids in their displayed order; a separator gives an empty string.
  const auto ids = [&](const QString& spaceId) {
    QStringList list;
    for (const QVariant& entry : controller.spaceSheetEntries(spaceId))
      list.append(entry.toMap().value(s("id")).toString());
    return list;
  };
  EXPECT_EQ(ids(kCommunity), (QStringList{s("edit"), s("createFolder")}));
  // No folder exists yet, so moving into one is not offered. Unlike the community space, the club
  // can be left.
  EXPECT_EQ(ids(kClub), (QStringList{s("edit"), s("createFolder"), QString(), s("leave")}));
  // Creates the folder and files the space in it with one call, and the name loses its surrounding
  // blanks.
  controller.createFolderFor(kClub, s("  Sport  "));
  EXPECT_EQ(rail->folderOf(kClub)->name, s("Sport"));
  // The only folder is the one the club is already in, so the sheet offers the way out and no
  // move.
  EXPECT_EQ(ids(kClub), (QStringList{s("edit"), s("removeFromFolder"), s("createFolder"), QString(), s("leave")}));
  EXPECT_EQ(ids(kCommunity), (QStringList{s("edit"), s("moveToFolder"), s("createFolder")}));
  // After trimming nothing is left of the name, so no folder is created and the count stays at 1.
  controller.createFolderFor(kCommunity, s("   "));
  EXPECT_EQ(rail->folders().size(), 1);
}

TEST_F(SpaceRailStateTest, ASpaceAskingForTheDeviceCheckOpensOnlyAfterIt) {
  graph->roomMirror().replaceRooms({space(kClub)});
  putState(kClub, s("com.diz.space_security"), QString(), R"({"require_biometric": true})");
  struct Case {
    const char* name;
    bool able;
    bool confirmed;
    bool opens;
  };
  // The three cases separate a device that cannot check from a user who refuses. Both leave the
  // space closed, but only the second was asked at all.
  for (const Case& c : std::vector<Case>{{"cannot check: stays closed", false, false, false},
                                         {"refused", true, false, false},
                                         {"confirmed", true, true, true}}) {
    SpaceRailState::Options options;
    // Declared before the state that receives the callback, so the counter outlives every call
    // that increments it.
    int asked = 0;
    // Copies the flag into the lambda. The state is given both callbacks as options, so no real
    // device check is needed.
    options.canAuthenticate = [able = c.able]() -> QCoro::Task<bool> { co_return able; };
    options.authenticate = [ok = c.confirmed, &asked](QString reason) -> QCoro::Task<bool> {
      ++asked;
      EXPECT_EQ(reason, s("Dieser Space erfordert biometrische Authentifizierung"));
      co_return ok;
    };
    // Each case has its own state, because an unlocked space stays unlocked for as long as its
    // state lives.
    SpaceRailState state(*graph, options);
    EXPECT_EQ(diz::testing::runTask(state.openSpace(kClub)), c.opens) << c.name;
    // A refused check must not leave the space half open: neither selected nor unlocked.
    EXPECT_EQ(state.selectedSpaceId(), c.opens ? kClub : QString()) << c.name;
    EXPECT_EQ(state.isUnlocked(kClub), c.opens) << c.name;
    EXPECT_EQ(asked, c.able ? 1 : 0) << c.name;
    if (c.opens) {
      // Unlocked for the run: no second check.
      EXPECT_TRUE(diz::testing::runTask(state.openSpace(kClub)));
      // The second opening went through without another question, so the counter did not move.
      EXPECT_EQ(asked, 1);
    }
  }
}

}  // namespace
