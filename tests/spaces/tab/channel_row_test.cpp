// The channel row of a section block: the unread weight and badges from the three counters, the
// lock from the access rule and the join rule, the mute marker in a quiet and a loud space, the
// module icons and the "+N" chip, and the rows of the channel actions sheet by the power level
// in the channel.

#include "spaces/tab/channel_row.h"
#include "chatlist_fixture.h"
#include "language_scope.h"
#include "spaces/tab/channel_actions_controller.h"
#include "spaces/tab/module_entry_lookup.h"
#include "spaces/tab/space_overview_model.h"
#include "spaces/tab/space_rail_state.h"

#include <gtest/gtest.h>

using namespace diz::spacenav;
using namespace diz::chatlist::testing;

namespace {

// The space and the channel inside it that the account tests put into the room mirror. Tests
// without an account check the pure rules on plain values; the ChannelRowAccount tests then build
// rows and action entries from mirrored rooms and room state, to show that the same rules get the
// right inputs.
const QString kRowSpace = QStringLiteral("!raum:example.org");
const QString kRowChannel = QStringLiteral("!kanal:example.org");

TEST(ChannelRowFacts, UnreadWeightAndBadgesFromTheThreeCounters) {
  struct Case {
    const char* name;
    qint64 notifications;
    qint64 mentions;
    qint64 unread;
    ChannelUnread expected;
  };
  // The expected values are, in order, the mention badge, the dot, the count text and the
  // semi-bold weight. Notifications bring the count and the weight. The dot stands in for them
  // only when there are unread messages with neither notifications nor mentions, so 0, 2, 5 shows
  // the mention badge alone.
  for (const Case& c : std::vector<Case>{
           {"nothing", 0, 0, 0, {false, false, QString(), false}},
           {"only unread messages: the dot and semi-bold", 0, 0, 5, {false, true, QString(), true}},
           {"only mentions keep the normal weight", 0, 2, 5, {true, false, QString(), false}},
           {"notifications show their count", 3, 0, 7, {false, false, QStringLiteral("3"), true}},
           {"notifications with mentions", 4, 1, 9, {true, false, QStringLiteral("4"), true}},
           {"99 stays 99", 99, 0, 99, {false, false, QStringLiteral("99"), true}},
           {"100 is capped", 100, 0, 100, {false, false, QStringLiteral("99+"), true}},
       }) {
    EXPECT_EQ(channelUnreadOf(c.notifications, c.mentions, c.unread), c.expected) << c.name;
  }
}

TEST(ChannelRowFacts, TheLockFromTheAccessRuleOrTheJoinRule) {
  // Left at its defaults, which must mean not restricted; the "open" rows rely on that.
  diz::rooms::ChannelAccess open;
  diz::rooms::ChannelAccess restricted;
  restricted.isRestricted = true;
  struct Case {
    const char* name;
    diz::rooms::ChannelAccess access;
    const char* joinRule;
    bool closed;
  };
  // Either source is enough to close the channel: an invite join rule or a restricted access. An
  // empty join rule, as when none is known, leaves it open.
  for (const Case& c : std::vector<Case>{{"open and public", open, "public", false},
                                         {"open without a join rule", open, "", false},
                                         {"invite though the access is open", open, "invite", true},
                                         {"restricted though public", restricted, "public", true},
                                         {"knock is not closed", open, "knock", false}}) {
    EXPECT_EQ(isClosedChannel(c.access, QString::fromLatin1(c.joinRule)), c.closed) << c.name;
  }
}

TEST(ChannelRowFacts, TheMuteMarkerInAQuietAndALoudSpace) {
  struct Case {
    const char* name;
    bool reduced;
    bool quietByDefault;
    ChannelMuteMarker marker;
  };
  // The marker shows a departure from the space's default, so nothing appears when reduced and
  // quietByDefault are equal. If they differ, the bell stands for louder than the default and
  // bellOff for quieter.
  for (const Case& c : std::vector<Case>{
           {"quiet default, set to all: the bell", false, true, ChannelMuteMarker::bell},
           {"quiet default, mentions only: nothing", true, true, ChannelMuteMarker::none},
           {"no quiet default, reduced: crossed out", true, false, ChannelMuteMarker::bellOff},
           {"no quiet default, all: nothing", false, false, ChannelMuteMarker::none},
       }) {
    EXPECT_EQ(channelMuteMarker(c.reduced, c.quietByDefault), c.marker) << c.name;
  }
  // These names are the strings a row carries under "muteMarker", where none becomes an empty
  // string.
  EXPECT_EQ(muteMarkerName(ChannelMuteMarker::bell), QStringLiteral("bell"));
  EXPECT_EQ(muteMarkerName(ChannelMuteMarker::bellOff), QStringLiteral("bellOff"));
  EXPECT_EQ(muteMarkerName(ChannelMuteMarker::none), QString());
}

TEST(ChannelRowFacts, ThreeIconsWithoutAChipAndTheRestBehindIt) {
  EXPECT_EQ(moreEntriesCount(0), 0);
  EXPECT_EQ(moreEntriesCount(3), 0);
  EXPECT_EQ(moreEntriesCount(4), 1);
  // Three icons are shown, so nine entries leave 9 - 3 = 6 for the chip.
  EXPECT_EQ(moreEntriesCount(9), 6);
}

TEST(ChannelRowFacts, TheActionRowsByReductionAndLevel) {
  struct Case {
    bool reduced;
    qint64 level;
    QStringList ids;
  };
  // The rows sit on both sides of the limits: edit appears from level 50 and delete from 100. Mute
  // and unmute swap with the reduction alone, and leave and cancel are there at level 0 too. The
  // order of the ids is compared as well.
  for (const Case& c : std::vector<Case>{
           {false, 0, {QStringLiteral("mute"), QStringLiteral("leave"), QStringLiteral("cancel")}},
           {false, 49, {QStringLiteral("mute"), QStringLiteral("leave"), QStringLiteral("cancel")}},
           {false,
            50,
            {QStringLiteral("mute"), QStringLiteral("edit"), QStringLiteral("leave"), QStringLiteral("cancel")}},
           {true,
            99,
            {QStringLiteral("unmute"), QStringLiteral("edit"), QStringLiteral("leave"), QStringLiteral("cancel")}},
           {true,
            100,
            {QStringLiteral("unmute"), QStringLiteral("edit"), QStringLiteral("delete"), QStringLiteral("leave"),
             QStringLiteral("cancel")}},
       }) {
    EXPECT_EQ(channelActionIds(c.reduced, c.level), c.ids) << "level " << c.level << " reduced " << c.reduced;
  }
}

// Adds a space rail and German texts to the chat list account. The rail works on the base
// fixture's graph, so it is created after the base SetUp and released before the base TearDown.
// The helpers build rooms as the mirror holds them.
class ChannelRowAccount : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    m_german = std::make_unique<diz::testing::LanguageScope>(diz::ui::AppLanguage::german);
    rail = std::make_unique<SpaceRailState>(*graph, SpaceRailState::Options{});
  }
  void TearDown() override {
    // The lookup is global and may hold a lambda that refers to a local variable of a finished
    // test, so it is cleared before the next test can call it.
    setModuleEntryLookup({});
    rail.reset();
    m_german.reset();
    ChatListAccountTest::TearDown();
  }
  static DizRoom joinedChannel(qint64 level, DizNotifyState state = DizNotifyState::all) {
    DizRoom room = roomOf(kRowChannel);
    room.parentSpaceIds = {kRowSpace};
    room.ownPowerLevel = level;
    room.powerLevelKnown = true;
    room.notifyState = state;
    return room;
  }
  // The level of 100 is deliberate: if a channel's actions were taken from the space's level, edit
  // and delete would show up in rows that expect neither.
  static DizRoom ownedSpace() {
    DizRoom room = roomOf(kRowSpace);
    room.isSpace = true;
    room.ownPowerLevel = 100;
    room.powerLevelKnown = true;
    return room;
  }
  // Keeps the order of the entries; an entry without an id yields an empty string, so it still
  // shows up as a difference.
  static QStringList idsOf(const QVariantList& entries) {
    QStringList ids;
    for (const QVariant& entry : entries) ids.append(entry.toMap().value(QStringLiteral("id")).toString());
    return ids;
  }
  std::unique_ptr<SpaceRailState> rail;

 private:
  std::unique_ptr<diz::testing::LanguageScope> m_german;
};

TEST_F(ChannelRowAccount, TheLockReadsTheChannelsStateOnEveryBuild) {
  // The same room value goes into each build below, so a changed lock can only come from the room
  // state read at that moment.
  const DizRoom channel = joinedChannel(0);
  graph->roomMirror().replaceRooms({ownedSpace(), channel});
  noState(kRowChannel, s("com.diz.channel_access"));
  putState(kRowChannel, s("m.room.join_rules"), QString(), R"({"join_rule": "public"})");
  EXPECT_FALSE(overviewChannelOf(kRowSpace, channel, {}).closed);
  putState(kRowChannel, s("m.room.join_rules"), QString(), R"({"join_rule": "invite"})");
  EXPECT_TRUE(overviewChannelOf(kRowSpace, channel, {}).closed);
  // The join rule goes back to public first, so that the restriction alone has to close the
  // channel in the last check.
  putState(kRowChannel, s("m.room.join_rules"), QString(), R"({"join_rule": "public"})");
  putState(kRowChannel, s("com.diz.channel_access"), QString(), R"({"isRestricted": true})");
  EXPECT_TRUE(overviewChannelOf(kRowSpace, channel, {}).closed);
}

TEST_F(ChannelRowAccount, TheMuteMarkerFollowsTheQuietLevelAndTheChannel) {
  struct Case {
    const char* name;
    bool spaceQuiet;
    bool follows;
    DizNotifyState state;
    const char* marker;
  };
  // The quiet default applies only if the space is quiet and the channel follows it. In the third
  // row the channel does not follow, so mentions only counts as a reduction from loud and gives
  // bellOff, where the second row gives nothing. Both mentionsOnly and none count as reduced.
  for (const Case& c : std::vector<Case>{
           {"quiet, following, all", true, true, DizNotifyState::all, "bell"},
           {"quiet, following, mentions only", true, true, DizNotifyState::mentionsOnly, ""},
           {"quiet, not following, mentions only", true, false, DizNotifyState::mentionsOnly, "bellOff"},
           {"loud, following, none", false, true, DizNotifyState::none, "bellOff"},
           {"loud, following, all", false, true, DizNotifyState::all, ""},
       }) {
    const DizRoom channel = joinedChannel(0, c.state);
    OverviewInputs inputs;
    inputs.spaceQuiet = c.spaceQuiet;
    // Captures the case by reference, which holds because inputs is used up within the same round.
    // The id is compared so that asking about another room, such as the space, would give false.
    inputs.followsQuietLevel = [&](const QString& roomId) { return c.follows && roomId == kRowChannel; };
    EXPECT_EQ(overviewChannelVariant(overviewChannelOf(kRowSpace, channel, inputs)).value(s("muteMarker")).toString(),
              QString::fromLatin1(c.marker))
        << c.name;
  }
}

TEST_F(ChannelRowAccount, ThreeModuleIconsAndTheChipForTheRest) {
  int entries = 3;
  // entries is captured by reference, so setting it to 4 further down changes the next build
  // without a new registration.
  setModuleEntryLookup([&entries](const QString& spaceId, ModuleTargetKind kind, const QString& targetId) {
    QList<ModuleEntry> list;
    // Lookups for targets other than channels get an empty list, so the counts below come from the
    // channel's own entries.
    if (kind != ModuleTargetKind::channel) return list;
    for (int i = 0; i < entries; ++i)
      list.append(
          {QStringLiteral("Modul %1").arg(i), 0xE000 + i, QString(), QStringLiteral("p%1").arg(i), spaceId, targetId});
    return list;
  });
  const DizRoom channel = joinedChannel(0);
  QVariantMap row = overviewChannelVariant(overviewChannelOf(kRowSpace, channel, {}));
  EXPECT_EQ(row.value(s("shownModules")).toList().size(), 3);
  EXPECT_EQ(row.value(s("moreCount")).toInt(), 0);
  entries = 4;
  row = overviewChannelVariant(overviewChannelOf(kRowSpace, channel, {}));
  EXPECT_EQ(row.value(s("shownModules")).toList().size(), 3);
  EXPECT_EQ(row.value(s("modules")).toList().size(), 4);
  EXPECT_EQ(row.value(s("moreCount")).toInt(), 1);
  // The icons shown are the first three in lookup order: index 2 is "Modul 2", and "Modul 3" is
  // left to the chip.
  EXPECT_EQ(row.value(s("shownModules")).toList().at(2).toMap().value(s("label")).toString(), s("Modul 2"));
}

TEST_F(ChannelRowAccount, TheActionsSheetCountsTheLevelInTheChannelNotInTheSpace) {
  ChannelActionsController actions(rail.get(), nullptr);
  struct Case {
    qint64 channelLevel;
    DizNotifyState state;
    QStringList ids;
  };
  for (const Case& c : std::vector<Case>{
           {49, DizNotifyState::all, {s("mute"), s("leave"), s("cancel")}},
           {50, DizNotifyState::all, {s("mute"), s("edit"), s("leave"), s("cancel")}},
           {100, DizNotifyState::all, {s("mute"), s("edit"), s("delete"), s("leave"), s("cancel")}},
           // Quiet only by the space default is still mentions only: unmute is offered.
           {0, DizNotifyState::mentionsOnly, {s("unmute"), s("leave"), s("cancel")}},
       }) {
    // Replaces both rooms in each round, with the space staying at 100 while the channel's level
    // changes. The one controller is kept, so its entries have to follow the mirror.
    graph->roomMirror().replaceRooms({ownedSpace(), joinedChannel(c.channelLevel, c.state)});
    EXPECT_EQ(idsOf(actions.actionEntries(kRowChannel)), c.ids) << "level " << c.channelLevel;
  }
  // A channel the mirror does not know counts as level 0.
  EXPECT_EQ(idsOf(actions.actionEntries(s("!fremd:example.org"))), (QStringList{s("mute"), s("leave"), s("cancel")}));
  // Relies on the last round of the loop, which left the channel at mentionsOnly, so the first
  // entry is unmute. Moving another case to the end of the table would change this label.
  const QVariantList actionsShown = actions.actionEntries(kRowChannel);
  EXPECT_EQ(actionsShown.first().toMap().value(s("label")).toString(), s("Channel-Stummschaltung aufheben"));
  QStringList durations;
  for (const QVariant& entry : actions.muteEntries()) durations.append(entry.toMap().value(s("label")).toString());
  // The labels depend on the German language scope of the fixture; the list also fixes their
  // order, with cancel last.
  EXPECT_EQ(durations,
            (QStringList{s("1 Stunde"), s("8 Stunden"), s("24 Stunden"), s("7 Tage"), s("Dauerhaft"), s("Abbrechen")}));
  EXPECT_EQ(actions.texts().value(s("muteTitle")).toString(), s("Channel stumm schalten für:"));
}

}  // namespace
