// Which channels of a space the own user sees: the channel's access rule, its section's lock,
// the roles and their ranks; and which rooms count as a space's visible channels, in order.

#include "spaces/channel_visibility.h"
#include "chatlist_fixture.h"
#include "chats/chat_list_filter.h"
#include "chats/visible_channels.h"
#include "log/debug_log.h"
#include "spaces/space_structure.h"

#include <gtest/gtest.h>

using namespace diz::chatlist;
using namespace diz::chatlist::testing;
using namespace diz::rooms;
using diz::Json;

namespace {

// Checks who may see a channel and which rooms a space lists as its channels. The first tests feed
// plain values to the role helpers; the fixture-based ones write state events into the account's
// cache and rooms into its mirror, then ask the filter, canAccessChannel or the listing functions
// for their verdict. A later event with the same room, type and key replaces the earlier one, so
// tests change one rule at a time on top of what SetUp wrote. The listing tests also read the
// debug log, which they clear first.
const QString kSpace = QStringLiteral("!space:example.org");
const QString kChannel = QStringLiteral("!kanal:example.org");

// Runs each case through both helpers, which must give opposite answers for a user with a single
// role. For example, a restricted section allowing "a" is locked for "b", so sectionAllows is
// false.
TEST(SectionLockTest, LockedAndAllowedByRoles) {
  struct Case {
    bool restricted;
    QStringList allowed;
    const char* role;
    bool locked;
  };
  for (const Case& c : {Case{false, {s("a")}, "b", false}, Case{true, {}, "b", false}, Case{true, {s("a")}, "a", false},
                        Case{true, {s("a")}, "b", true}, Case{true, {s("a")}, "", true}}) {
    EXPECT_EQ(isLockedForRole(c.restricted, c.allowed, s(c.role)), c.locked) << c.role;
    // A section naming no role is open; else only its roles pass.
    EXPECT_EQ(sectionAllows(c.restricted, c.allowed, QStringList{s(c.role)}), !c.locked) << c.role;
  }
  // An empty role list differs from the last case above, which passes a list holding one empty
  // string. Both are refused by a section that names a role.
  EXPECT_FALSE(sectionAllows(true, {s("a")}, {}));
}

TEST(ChannelRolesTest, NamedRolesAndHigherRanksPass) {
  // Unlisted roles all get 0, so "mitglied" and "gast" tie. The equal-rank case depends on that
  // tie.
  const auto levelOf = [](const QString& role) { return role == s("admin") ? 99 : role == s("mod") ? 50 : 0; };
  struct Case {
    const char* name;
    QStringList user;
    QStringList allowed;
    bool onlyNamed;
    bool allowedResult;
  };
  // A role passes by being named or by standing strictly above a named one: mod at 50 beats gast
  // at 0, mitglied at 0 does not. With onlyNamed set, admin at 99 fails against mod at 50, because
  // rank no longer counts.
  for (const Case& c : std::vector<Case>{
           {"no role named closes", {s("admin")}, {}, false, false},
           {"a named role", {s("mitglied"), s("gast")}, {s("gast")}, false, true},
           {"a higher rank", {s("mod")}, {s("gast")}, false, true},
           {"an equal rank is not enough", {s("mitglied")}, {s("gast")}, false, false},
           {"higher rank but only named roles", {s("admin")}, {s("mod")}, true, false},
           {"no roles at all", {}, {s("gast")}, false, false},
       }) {
    EXPECT_EQ(channelRolesAllow(c.user, c.allowed, c.onlyNamed, levelOf), c.allowedResult) << c.name;
  }
}

// Sets up one space with one channel in one open section, and three roles of which "mitglied" is
// the default. Tests overwrite single events to tighten or loosen access.
class ChannelAccessTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    DizRoom space = roomOf(kSpace);
    space.isSpace = true;
    // Kept at 0 so that the role rules decide. At 100 the user sees the channel whatever its
    // access rule says, as a later test shows.
    space.ownPowerLevel = 0;
    // The founder's role tables count.
    space.creatorId = kFounder;
    DizRoom channel = roomOf(kChannel);
    channel.parentSpaceIds = {kSpace};
    graph->roomMirror().replaceRooms({space, channel});
    // The roles carry no rank number; apart from the name, only the permissions set mod and
    // vorstand apart from mitglied, which has none.
    putState(kSpace, s("com.diz.role"), s("mod"), R"({"name":"Mod","permissions":{"kickMembers":true}})");
    putState(kSpace, s("com.diz.role"), s("mitglied"), R"({"name":"Mitglied"})");
    putState(kSpace, s("com.diz.role"), s("vorstand"), R"({"name":"Vorstand","permissions":{"manageSpace":true}})");
    // A user without an assignment holds this role, which is why cases with empty assignments
    // still pass a channel that allows "mitglied".
    putState(kSpace, s("com.diz.role_config"), QString(), R"({"default_role":"mitglied"})");
    putState(kSpace, s("com.diz.section"), s("sek"), R"({"name":"Intern","order":1,"is_restricted":false})");
    putState(kSpace, s("com.diz.channel_section"), kChannel, R"({"section_id":"sek"})");
    noState(kChannel, s("com.diz.channel_access"));
    noState(kSpace, s("com.diz.space_security"));
    noState(kSpace, s("com.diz.member_roles"));
  }
  // Wraps the given JSON object as the whole assignment table, so each call replaces the previous
  // one and "{}" puts the user back on the default role. The founder is the sender because the
  // space names him as its creator. The temporary string lives until the call ends, so its c_str()
  // stays valid during putState.
  void assign(const char* assignmentsJson) {
    putState(kSpace, s("com.diz.member_roles"), QString(),
             (std::string(R"({"assignments":)") + assignmentsJson + "}").c_str(), kFounder);
  }
  static inline const QString kFounder = QStringLiteral("@gruender:example.org");
  bool visible() {
    // A new filter is built on each call, so the verdict reflects the state written just before
    // it.
    ChatListFilter filter = buildChatListFilter();
    return filter.canAccessChannel(*graph->roomMirror().room(kChannel));
  }
};

TEST_F(ChannelAccessTest, EachAccessModeAndSectionLock) {
  struct Case {
    const char* name;
    const char* access;
    const char* section;
    const char* assignments;
    bool visible;
  };
  // An empty role list means opposite things at the two levels: a restricted channel naming no
  // role is closed even to vorstand, while a locked section naming no role is open. Channel and
  // section must both agree, so the last case fails on the section although the default role
  // passes the channel. "mitglied2" is not a defined role, and mod still outranks it.
  const std::vector<Case> cases{
      {"open channel, open section", "{}", R"({"name":"Intern","order":1})", "{}", true},
      {"restricted to the default role", R"({"isRestricted":true,"allowedRoles":["mitglied"]})", R"({"name":"Intern"})",
       "{}", true},
      {"restricted to a role the user lacks", R"({"isRestricted":true,"allowedRoles":["vorstand"]})",
       R"({"name":"Intern"})", "{}", false},
      {"restricted naming no role", R"({"isRestricted":true,"allowedRoles":[]})", R"({"name":"Intern"})",
       R"({"@ich:example.org":["vorstand"]})", false},
      {"a higher rank sees a lower role's channel", R"({"isRestricted":true,"allowedRoles":["mitglied2"]})",
       R"({"name":"Intern"})", R"({"@ich:example.org":["mod"]})", true},
      {"only the named roles", R"({"isRestricted":true,"allowedRoles":["mod"],"nurGenannteRollen":true})",
       R"({"name":"Intern"})", R"({"@ich:example.org":["vorstand"]})", false},
      {"locked section, role held", "{}", R"({"name":"Intern","is_restricted":true,"allowed_roles":["mod"]})",
       R"({"@ich:example.org":["mod"]})", true},
      {"locked section, role missing", "{}", R"({"name":"Intern","is_restricted":true,"allowed_roles":["mod"]})", "{}",
       false},
      {"locked section naming no role", "{}", R"({"name":"Intern","is_restricted":true,"allowed_roles":[]})", "{}",
       true},
      {"open channel in a locked section needs both", R"({"isRestricted":true,"allowedRoles":["mitglied"]})",
       R"({"name":"Intern","is_restricted":true,"allowed_roles":["vorstand"]})", "{}", false},
  };
  for (const Case& c : cases) {
    // Channel access, section and assignments are all rewritten in each round, so no case inherits
    // a rule from the one before it.
    putState(kChannel, s("com.diz.channel_access"), QString(), c.access);
    putState(kSpace, s("com.diz.section"), s("sek"), c.section);
    assign(c.assignments);
    EXPECT_EQ(visible(), c.visible) << c.name;
  }
}

TEST_F(ChannelAccessTest, TheSpacesOwnerSeesEverythingAndAnUnapprovedMemberNothing) {
  // Restricted with no role named closes the channel to role holders, which leaves the power level
  // as the only way in.
  putState(kChannel, s("com.diz.channel_access"), QString(), R"({"isRestricted":true,"allowedRoles":[]})");
  EXPECT_FALSE(visible());
  DizRoom space = *graph->roomMirror().room(kSpace);
  space.ownPowerLevel = 100;
  graph->roomMirror().upsertRooms({space});
  EXPECT_TRUE(visible());

  // Back to an ordinary member, so the approval checks below are not answered by the owner's right
  // to see everything.
  space.ownPowerLevel = 0;
  graph->roomMirror().upsertRooms({space});
  putState(kChannel, s("com.diz.channel_access"), QString(), "{}");
  EXPECT_TRUE(canAccessChannel(kSpace, kOwn, kChannel));
  putState(kSpace, s("com.diz.space_security"), QString(), R"({"require_invite_approval":true})");
  // The user is in the member list but not yet approved. Membership alone is not enough once the
  // space requires approval, even for an open channel.
  graph->roomMirror().setMembers(kSpace, {diz::backend::DizUser{kOwn}});
  EXPECT_FALSE(canAccessChannel(kSpace, kOwn, kChannel));
  putState(kSpace, s("com.diz.approved_members"), QString(), R"({"approved":["@ich:example.org"]})");
  EXPECT_TRUE(canAccessChannel(kSpace, kOwn, kChannel));
}

// Of the sections written here, "kaputt" has a text as its order and "ohne" has no name, so both
// are dropped. "zwei" with order 0 then comes before "sek" with order 1 from SetUp.
TEST_F(ChannelAccessTest, AMalformedSectionIsSkippedNotFatal) {
  putState(kSpace, s("com.diz.section"), s("kaputt"), R"({"name":"X","order":"eins"})");
  putState(kSpace, s("com.diz.section"), s("zwei"), R"({"name":"Zwei","order":0})");
  putState(kSpace, s("com.diz.section"), s("ohne"), R"({"order":5})");
  const QList<SpaceSection> sections = cachedSections(kSpace);
  ASSERT_EQ(sections.size(), 2);
  EXPECT_EQ(sections[0].id, s("zwei"));
  EXPECT_EQ(sections[1].id, s("sek"));
  // Nothing is assigned yet, so the default role is returned. Once roles are assigned, exactly
  // those come back, in their stored order.
  EXPECT_EQ(rolesOfUser(kSpace, kOwn), QStringList{s("mitglied")});
  assign(R"({"@ich:example.org":["mod","mitglied"]})");
  EXPECT_EQ(rolesOfUser(kSpace, kOwn), (QStringList{s("mod"), s("mitglied")}));
}

class VisibleChannelsTest : public ChatListAccountTest {
 protected:
  void SetUp() override {
    ChatListAccountTest::SetUp();
    // The debug log is shared across the process; clearing it keeps notes of earlier tests from
    // satisfying a check here.
    diz::log::DebugLog::instance().clear();
  }
  static QStringList idsOf(const QList<DizRoom>& rooms) {
    QStringList ids;
    for (const DizRoom& room : rooms) ids.append(room.roomId);
    return ids;
  }
  DizRoom named(const char* id, const char* name) {
    DizRoom room = roomOf(s(id));
    room.name = s(name);
    return room;
  }
};

// Builds one space with a child or parent entry of each kind, then checks the listed rooms, their
// order and the counts in the debug note.
TEST_F(VisibleChannelsTest, ChildrenAndParentEntriesCountAsTheyShould) {
  const QString space = s("!sichtbar:example.org");
  DizRoom spaceRoom = named("!sichtbar:example.org", "Space");
  spaceRoom.isSpace = true;
  DizRoom subSpace = named("!unter:example.org", "Unter");
  subSpace.isSpace = true;
  DizRoom byModerator = named("!elternok:example.org", "Eltern ok");
  byModerator.parentSpaceIds = {space};
  DizRoom byMember = named("!elternnein:example.org", "Eltern nein");
  byMember.parentSpaceIds = {space};
  DizRoom leftChild = named("!verlassen:example.org", "beta");
  // A room the user has left is still in the mirror and stays in the listing.
  leftChild.membership = DizMembership::leave;
  // The mixed case matters for sorting: by lower-case name alpha, beta, Bravo and Eltern ok follow
  // each other, whereas a case-sensitive comparison would put Bravo first.
  graph->roomMirror().replaceRooms({spaceRoom, subSpace, byModerator, byMember, leftChild,
                                    named("!b:example.org", "Bravo"), named("!a:example.org", "alpha"),
                                    named("!o2:example.org", "Zulu"), named("!o1:example.org", "Yankee"),
                                    named("!ausgehaengt:example.org", "Weg"), named("!ticket:example.org", "Ticket")});
  // Written in reverse on purpose of the check: "0001" must come before "0002", and both come
  // before the rooms that have no order text, although their names are last in the alphabet.
  putState(space, s("m.space.child"), s("!o2:example.org"), R"({"via":["example.org"],"order":"0002"})");
  putState(space, s("m.space.child"), s("!o1:example.org"), R"({"via":["example.org"],"order":"0001"})");
  // The order is a number, not a text, so it is ignored and Bravo is sorted by its name.
  putState(space, s("m.space.child"), s("!b:example.org"), R"({"via":["example.org"],"order":7})");
  putState(space, s("m.space.child"), s("!a:example.org"), R"({})");
  // Replaces the empty content just written for the same child. An empty via list keeps the
  // channel visible, whereas fully empty content, as for !ausgehaengt below, means the child was
  // taken out.
  putState(space, s("m.space.child"), s("!a:example.org"), R"({"via":[]})");
  putState(space, s("m.space.child"), s("!verlassen:example.org"), R"({"via":["example.org"]})");
  // No room with this id is in the mirror, so the entry counts but yields no channel.
  putState(space, s("m.space.child"), s("!fehlt:example.org"), R"({"via":["example.org"]})");
  putState(space, s("m.space.child"), s("!unter:example.org"), R"({"via":["example.org"]})");
  putState(space, s("m.space.child"), s("!ausgehaengt:example.org"), R"({})");
  putState(space, s("m.space.child"), s("!ticket:example.org"), R"({"via":["example.org"]})");
  putState(s("!ticket:example.org"), s("com.diz.ticket"), QString(), R"({"status":"closed"})");
  // Decides which parent entries count: @mod has 50 in the space, everyone else 0. A room's own
  // claim to belong to the space is accepted when @mod sent it and refused when @jeder did.
  putState(space, s("m.room.power_levels"), QString(), R"({"users":{"@mod:example.org":50},"users_default":0})");
  putState(s("!elternok:example.org"), s("m.space.parent"), space, R"({"canonical":true})", s("@mod:example.org"));
  putState(s("!elternnein:example.org"), s("m.space.parent"), space, R"({"canonical":true})", s("@jeder:example.org"));

  // Ordered first by their order text; the rest by lower-case name.
  EXPECT_EQ(idsOf(visibleChannelsOfSpace(space)),
            (QStringList{s("!o1:example.org"), s("!o2:example.org"), s("!a:example.org"), s("!verlassen:example.org"),
                         s("!b:example.org"), s("!elternok:example.org")}));
  // The numbers add up: of 9 child entries, one each drops out as not joined, a space, a closed
  // ticket and a removed child, leaving 5; the accepted parent entry makes 6. The entry without
  // via is reported but not subtracted, and the refused parent entry was never among the 9.
  const QString note =
      s("Kanäle in !sichtbar:ex…: 9 eingetragen, 6 sichtbar — 1 nicht beigetreten, "
        "1 ohne via (trotzdem sichtbar), 1 sind Spaces, 1 geschlossene Tickets, 1 ausgehängt, "
        "1 über den Eltern-Eintrag, 1 Eltern-Eintrag ohne Recht (abgewiesen)");
  EXPECT_TRUE(diz::backend::testing::debugTexts().contains(note));
  // The same counts are noted once.
  diz::log::DebugLog::instance().clear();
  // Called only for its logging. With unchanged counts it must stay silent, so repeated listings
  // do not fill the log.
  visibleChannelsOfSpace(space);
  EXPECT_FALSE(diz::backend::testing::debugTexts().contains(note));
}

// The user's own entry wins if it is a number; the text "hoch" falls through to users_default,
// giving 10. A fractional 12.7 is cut to 12, and without any default the level is 0.
TEST_F(VisibleChannelsTest, PowerLevelsFallBackToTheDefault) {
  struct Case {
    const char* levels;
    qint64 level;
  };
  for (const Case& c :
       {Case{R"({"users":{"@ich:example.org":75},"users_default":10})", 75},
        Case{R"({"users":{"@ich:example.org":"hoch"},"users_default":10})", 10},
        Case{R"({"users":{},"users_default":12.7})", 12}, Case{R"({"users":{}})", 0}, Case{R"({})", 0}}) {
    putState(kSpace, s("m.room.power_levels"), QString(), c.levels);
    EXPECT_EQ(userPowerLevelIn(kSpace, kOwn), c.level) << c.levels;
  }
  noState(kChannel, s("m.room.power_levels"));
  // A room without a power level event gives the same 0 as an empty one.
  EXPECT_EQ(userPowerLevelIn(kChannel, kOwn), 0);
}

// Checks that sections become groups sorted by their order, with channels under them and a last
// group for those without a valid section.
TEST_F(VisibleChannelsTest, TargetsAreGroupedBySectionWithTheUnsectionedLast) {
  const QString space = s("!gruppen:example.org");
  DizRoom spaceRoom = named("!gruppen:example.org", "Space");
  spaceRoom.isSpace = true;
  graph->roomMirror().replaceRooms({spaceRoom, named("!a:example.org", "Anna"), named("!b:example.org", "Bert"),
                                    named("!c:example.org", "Carl"), named("!d:example.org", "Dora")});
  for (const char* id : {"!a:example.org", "!b:example.org", "!c:example.org", "!d:example.org"}) {
    putState(space, s("m.space.child"), s(id), R"({"via":["example.org"]})");
  }
  // The sections are written out of order, so the expected sequence eins, zwei, leer can only come
  // from sorting by 1, 2, 3. "leer" gets no channel and must still appear as an empty group.
  putState(space, s("com.diz.section"), s("zwei"), R"({"name":"Zweiter","order":2})");
  putState(space, s("com.diz.section"), s("eins"), R"({"name":"Erster","order":1})");
  putState(space, s("com.diz.section"), s("leer"), R"({"name":"Leer","order":3})");
  putState(space, s("com.diz.channel_section"), s("!b:example.org"), R"({"section_id":"eins"})");
  putState(space, s("com.diz.channel_section"), s("!d:example.org"), R"({"section_id":"zwei"})");
  // The channel's own entry counts when the space has none; a section that is gone does not.
  putState(s("!a:example.org"), s("com.diz.channel_section"), QString(), R"({"section_id":"eins"})");
  // Names a section that does not exist, so Carl lands in the last group, whose header is nullopt.
  putState(space, s("com.diz.channel_section"), s("!c:example.org"), R"({"section_id":"verschwunden"})");

  // Anna and Bert share the first group although their section comes from different places: Bert's
  // from the space, Anna's from her own room.
  const QList<ChannelTargetGroup> groups = groupedChannelTargets(space);
  const QList<ChannelTargetGroup> expected{
      {ChannelTarget{s("eins"), false, s("Erster")},
       {ChannelTarget{s("!a:example.org"), true, s("Anna")}, ChannelTarget{s("!b:example.org"), true, s("Bert")}}},
      {ChannelTarget{s("zwei"), false, s("Zweiter")}, {ChannelTarget{s("!d:example.org"), true, s("Dora")}}},
      {ChannelTarget{s("leer"), false, s("Leer")}, {}},
      {std::nullopt, {ChannelTarget{s("!c:example.org"), true, s("Carl")}}},
  };
  EXPECT_EQ(groups, expected);
}

}  // namespace
