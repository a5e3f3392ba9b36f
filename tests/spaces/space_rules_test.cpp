// The decisions of the space model that need no account: the guarded power-level plans, the
// own-rank lowering, join rules, write levels, orders, what a wipe empties, the verdict on a
// ring request, who rotates a space ring, and the structure's encoders.

#include "language_scope.h"
#include "spaces/channel_access_enforcement.h"
#include "spaces/ring_request_answer.h"
#include "spaces/role_power_levels.h"
#include "spaces/section_service.h"
#include "spaces/space_channel_service.h"
#include "spaces/space_creation.h"
#include "spaces/vault_leave_watcher.h"
#include "spaces/vault_renewal_service.h"
#include "test_text.h"

#include <gtest/gtest.h>

namespace diz::rooms {
namespace {

const QString kOwn = s("@ich:example.org");
const QString kOther = s("@anna:example.org");

// The entries keep the order written here, and maps are compared in that order. An expected map so
// also says where an entry stands, not just its level.
UsersMap users(std::initializer_list<QPair<QString, qint64>> entries) { return UsersMap(entries); }

// The checks run one after the other and the first that applies gives the reason. A case passes
// all the checks before its own, so moving a check in the planner can change a reason here even if
// the set of allowed changes stays the same.
TEST(PowerLevelPlanTest, EveryReasonInItsOrder) {
  struct Case {
    const char* name;
    std::optional<UsersMap> users;
    // False for an automatic reconcile, which may raise but not lower; true where someone lowers a
    // rank on purpose.
    bool allowLower;
    qint64 ownLevel;
    std::optional<QString> creator;
    qint64 target;
    QString user;
    QString reason;
    // Set only when there is something to write. A refusal and a level already in place both leave
    // it empty and differ by the reason alone.
    std::optional<UsersMap> planned;
  };
  // Traced by numbers: lowering from 50 to 49 removes the entry, because what is under 50 is not
  // kept, while 0 to 99 is changed in place. A target of 99 passes for an own level of 100 but not
  // for one of 99. The own user may go from 100 to 50 although his level is not below his own,
  // since that rule is for others. Without a users map nothing is planned, as writing one would
  // drop every other entry.
  const std::vector<Case> cases = {
      {"no users map",
       std::nullopt,
       true,
       100,
       {},
       50,
       kOther,
       s("kein Power-Level-Ereignis geladen — Schreiben würde alle anderen Einträge löschen"),
       {}},
      {"another at the own level",
       users({{kOwn, 100}, {kOther, 100}}),
       true,
       100,
       {},
       50,
       kOther,
       s("Rang 100 ist nicht niedriger als der eigene (100) — der Server lässt diese Änderung nicht zu"),
       {}},
      {"the creator is not lowered",
       users({{kOwn, 100}, {kOther, 50}}),
       true,
       100,
       kOther,
       0,
       kOther,
       s("Raum-Ersteller wird nicht herabgestuft"),
       {}},
      {"a reconcile does not lower",
       users({{kOwn, 100}, {kOther, 50}}),
       false,
       100,
       {},
       0,
       kOther,
       s("bestehender Rang 50 ist höher als 0 — ein Abgleich senkt nicht (der Rang kann von aussen kommen)"),
       {}},
      {"equal is success", users({{kOwn, 100}, {kOther, 50}}), false, 100, {}, 50, kOther, kLevelAlreadySet, {}},
      {"a target at the own level",
       users({{kOwn, 99}, {kOther, 0}}),
       false,
       99,
       {},
       99,
       kOther,
       s("Zielrang 99 liegt nicht unter dem eigenen (99) — der Server lässt diese Änderung nicht zu"),
       {}},
      {"below 50 the entry goes",
       users({{kOwn, 100}, {kOther, 50}, {s("@c:x"), 99}}),
       true,
       100,
       {},
       49,
       kOther,
       QString(),
       users({{kOwn, 100}, {s("@c:x"), 99}})},
      {"50 and more is written in place",
       users({{kOwn, 100}, {kOther, 0}}),
       false,
       100,
       {},
       99,
       kOther,
       QString(),
       users({{kOwn, 100}, {kOther, 99}})},
      {"an absent user is added",
       users({{kOwn, 100}}),
       false,
       100,
       {},
       50,
       kOther,
       QString(),
       users({{kOwn, 100}, {kOther, 50}})},
      {"the own user may lower itself", users({{kOwn, 100}}), true, 100, {}, 50, kOwn, QString(), users({{kOwn, 50}})},
  };
  for (const Case& c : cases) {
    // The own id is passed along with the own level, since the planner treats a change to oneself
    // differently from one to another member.
    const PowerLevelPlan plan =
        planPowerLevelChange(c.users, c.allowLower, kOwn, c.ownLevel, c.creator, c.target, c.user);
    EXPECT_EQ(plan.reason, c.reason) << c.name;
    EXPECT_EQ(plan.users, c.planned) << c.name;
  }
}

TEST(OwnRankLoweringTest, EveryReasonInItsOrderAndBotsHoldNoRank) {
  // Only this id counts as a bot. In the last case it holds 100 as well, yet it cannot keep the
  // space managed.
  const auto bot = [](const QString& id) { return id == s("@space-bot:example.org"); };
  struct Case {
    const char* name;
    std::optional<UsersMap> users;
    bool rolesLoaded;
    std::optional<QString> creator;
    qint64 implied;
    QString reason;
    // The old and the new level, set only when the reason is empty.
    std::optional<QPair<qint64, qint64>> lowering;
  };
  // Two holders of 100, so the rule that someone must remain does not hide the reasons tested
  // before it.
  const UsersMap two = users({{kOwn, 100}, {kOther, 100}});
  // The own rank is lowered to what the roles imply, here from 100 to 50, if another person keeps
  // 100. Implied 100 is no lowering at all, and implied 99 still justifies managing, so the rank
  // stays. Anna at 50 is not enough to take over: the space would be left without anyone at 100.
  const std::vector<Case> cases = {
      {"roles not loaded", two, false, {}, 50, s("Rollen nicht geladen — ohne sie wäre jede Senkung geraten"), {}},
      {"no users map", std::nullopt, true, {}, 50, s("kein Rang-Ereignis geladen"), {}},
      {"not too high", two, true, {}, 100, s("der Rang ist nicht überhöht"), {}},
      {"the role still manages",
       users({{kOwn, 100}}),
       true,
       {},
       99,
       s("die Rolle rechtfertigt weiterhin Verwaltung"),
       {}},
      {"the creator keeps his rank", two, true, kOwn, 50, s("Raum-Ersteller stuft sich nicht ab"), {}},
      {"another holder: lowered", two, true, {}, 50, QString(), QPair<qint64, qint64>(100, 50)},
      {"nobody else",
       users({{kOwn, 100}, {kOther, 50}}),
       true,
       {},
       50,
       s("niemand sonst trägt Rang 100 — der Space bliebe ohne Verwaltung"),
       {}},
      {"the space bot is nobody",
       users({{kOwn, 100}, {s("@space-bot:example.org"), 100}}),
       true,
       {},
       0,
       s("niemand sonst trägt Rang 100 — der Space bliebe ohne Verwaltung"),
       {}},
  };
  for (const Case& c : cases) {
    const OwnRankLowering plan = planOwnRankLowering(c.users, kOwn, c.rolesLoaded, c.creator, c.implied, bot);
    EXPECT_EQ(plan.reason, c.reason) << c.name;
    EXPECT_EQ(plan.lowering, c.lowering) << c.name;
  }
}

TEST(JoinRuleTest, ChannelsLockAgainstTheDefaultRoleAndAChannelNamingNoRoleIsInviteOnly) {
  const auto access = [](bool restricted, QStringList roles) {
    ChannelAccess a;
    a.isRestricted = restricted;
    a.allowedRoles = std::move(roles);
    return a;
  };
  // Returned as an optional, because a channel need not lie in a section; std::nullopt in the
  // table stands for such a channel.
  const auto section = [](bool restricted, QStringList roles) {
    SpaceSection sec;
    sec.id = s("b1");
    sec.name = s("Vorstand");
    sec.isRestricted = restricted;
    sec.allowedRoles = std::move(roles);
    return std::optional<SpaceSection>(sec);
  };
  struct Case {
    const char* name;
    ChannelAccess access;
    std::optional<SpaceSection> section;
    QString defaultRole;
    Beitrittsregel rule;
  };
  // A channel is open to the space's members when the default role gets in. With "member" as
  // default, the list {member, mod} stays open and {mod} turns to invite only; without a default
  // role even {member} does. Restriction with an empty list differs by place: on a channel it
  // locks, on a section it does not. A section's role list counts only if the section is
  // restricted.
  const std::vector<Case> cases = {
      {"open channel", access(false, {}), std::nullopt, s("member"), Beitrittsregel::spaceMitglieder},
      {"roles with the default role", access(true, {s("member"), s("mod")}), std::nullopt, s("member"),
       Beitrittsregel::spaceMitglieder},
      {"roles without it", access(true, {s("mod")}), std::nullopt, s("member"), Beitrittsregel::einladung},
      {"no default role", access(true, {s("member")}), std::nullopt, QString(), Beitrittsregel::einladung},
      {"restricted to no role", access(true, {}), std::nullopt, s("member"), Beitrittsregel::einladung},
      {"a locking section", access(false, {}), section(true, {s("mod")}), s("member"), Beitrittsregel::einladung},
      {"a section naming no role", access(false, {}), section(true, {}), s("member"), Beitrittsregel::spaceMitglieder},
      {"an open section", access(false, {}), section(false, {s("mod")}), s("member"), Beitrittsregel::spaceMitglieder},
  };
  for (const Case& c : cases) EXPECT_EQ(channelJoinRuleFor(c.access, c.section, c.defaultRole), c.rule) << c.name;

  const QString space = s("!space:example.org");
  // Compared as JSON here and as dumped text for the restricted rule below, where the text also
  // fixes the order of the keys.
  EXPECT_EQ(joinRuleContent(Beitrittsregel::einladung, space), Json::parse(R"({"join_rule":"invite"})"));
  const Json restricted = joinRuleContent(Beitrittsregel::spaceMitglieder, space);
  EXPECT_EQ(restricted.dump(),
            R"({"join_rule":"restricted","allow":[{"type":"m.room_membership","room_id":"!space:example.org"}]})");
  // The rule's "allow" list counts: restricted to another space is not the same rule.
  EXPECT_TRUE(sameJoinRule(restricted, restricted));
  // Same join_rule but another room in "allow": members of the wrong space would get in, so it
  // must not count as equal. A missing list or a missing event is unequal too.
  EXPECT_FALSE(sameJoinRule(joinRuleContent(Beitrittsregel::spaceMitglieder, s("!other:example.org")), restricted));
  EXPECT_FALSE(sameJoinRule(Json::parse(R"({"join_rule":"restricted"})"), restricted));
  EXPECT_FALSE(sameJoinRule(std::nullopt, restricted));
  EXPECT_TRUE(
      sameJoinRule(Json::parse(R"({"join_rule":"invite"})"), joinRuleContent(Beitrittsregel::einladung, space)));
  // This text is the name of the enum value with its type, not what goes into the room, where the
  // same rule is written as "invite".
  EXPECT_EQ(beitrittsregelText(Beitrittsregel::einladung), s("Beitrittsregel.einladung"));
}

TEST(WriteLevelsTest, WritersOwnerAndTopLevelsPerMode) {
  // One entry for each kind of level: 100 and 99 belong to the top that is carried over, 50 and 20
  // do not.
  const UsersMap current = users({{s("@admin:x"), 100}, {s("@mod:x"), 99}, {s("@low:x"), 50}, {s("@w:x"), 20}});
  struct Case {
    const char* name;
    QStringList writers;
    bool everyone;
    std::optional<QString> owner;
    // The first number is 0 when everyone may write and 50 when only the listed writers may; the
    // map holds those who stand out from it.
    ChannelWriteLevels levels;
  };
  // Entries below 99 are dropped before writers and owner are added, so @low at 50 is gone in
  // every case and @w at 20 returns only as a writer, at 50. A writer who is already at the top
  // keeps his level: @mod stays at 99 and is not listed twice. The owner is set to 100 last, in
  // place if he is there, as with @mod going from 99 to 100, else at the end.
  const std::vector<Case> cases = {
      {"all: only 99 and more and the owner",
       {},
       true,
       s("@owner:x"),
       {0, users({{s("@admin:x"), 100}, {s("@mod:x"), 99}, {s("@owner:x"), 100}})}},
      {"writers at 50 after the top",
       {s("@w:x"), s("@mod:x")},
       false,
       s("@admin:x"),
       {50, users({{s("@admin:x"), 100}, {s("@mod:x"), 99}, {s("@w:x"), 50}})}},
      {"the owner overwrites", {}, false, s("@mod:x"), {50, users({{s("@admin:x"), 100}, {s("@mod:x"), 100}})}},
      {"no owner",
       {s("@neu:x")},
       false,
       std::nullopt,
       {50, users({{s("@admin:x"), 100}, {s("@mod:x"), 99}, {s("@neu:x"), 50}})}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(channelWriteLevels(c.writers, current, c.everyone, c.owner), c.levels) << c.name;
  // A fraction is cut off, so 50.7 becomes 50, and a level given as text is left out rather than
  // read as 0.
  EXPECT_EQ(usersMapOf(Json::parse(R"({"users":{"@a:x":50.7,"@b:x":"hoch","@c:x":100}})")),
            (std::optional<UsersMap>(users({{s("@a:x"), 50}, {s("@c:x"), 100}}))));
  // No event gives no map, while an event without "users" gives an empty one. The difference
  // matters to the power-level plan, which refuses to write when there is no map.
  EXPECT_EQ(usersMapOf(std::nullopt), std::nullopt);
  EXPECT_EQ(usersMapOf(Json::parse(R"({"ban":50})")), std::optional<UsersMap>(UsersMap{}));
}

TEST(WriteLevelsTest, ThePresetOfEachWriteModeFromItsCollectors) {
  // The space: A owns it, M moderates, B and C hold the write role R, D holds another.
  const Json spaceUsers = Json::parse(R"({"@a:x": 100, "@m:x": 50, "@b:x": 10, "@t:x": "50"})");
  // C holds two roles with the writing one second, so the collector has to look through the whole
  // list and not just at the first role.
  const diz::rooms::MemberRoleTable roles = {{s("@b:x"), {s("R")}},
                                             {s("@c:x"), {s("Q"), s("R")}},
                                             {s("@d:x"), {s("Q")}}};
  struct Case {
    const char* name;
    ChannelWriteMode mode;
    const char* channelUsers;
    const char* creator;
    RolePreset preset;
  };
  // The writers come from the role table, from the space's levels or, when everyone may write,
  // from nowhere.
  const auto writersOf = [&](ChannelWriteMode mode) {
    if (mode == ChannelWriteMode::roles) return collectRoleWriters(roles, {s("R")});
    if (mode == ChannelWriteMode::admins) return collectModerators(spaceUsers);
    return QStringList{};
  };
  // Levels from 1 to 98 are not carried over, so the 50 of B and the 30 of X disappear, whereas 99
  // and 100 stay. Writers without such a level get 50. Negative levels also stay: C is a writer by
  // role and still keeps -1, because a mute must not be lifted by a change of mode. The creator
  // comes last at 100, even when he was just added as a writer, as A is in the admins case.
  for (const Case& c : std::vector<Case>{
           {"all drops the 50s",
            ChannelWriteMode::all,
            R"({"@a:x": 100, "@b:x": 50})",
            "@k:x",
            {0, users({{s("@a:x"), 100}, {s("@k:x"), 100}})}},
           {"roles keeps B at 100 and adds C",
            ChannelWriteMode::roles,
            R"({"@b:x": 100})",
            "@k:x",
            {50, users({{s("@b:x"), 100}, {s("@c:x"), 50}, {s("@k:x"), 100}})}},
           {"admins: the space's 50s, a 99 stays",
            ChannelWriteMode::admins,
            R"({"@m:x": 99, "@x:x": 30})",
            "@a:x",
            {50, users({{s("@m:x"), 99}, {s("@a:x"), 100}})}},
           {"a text level is no level",
            ChannelWriteMode::all,
            R"({"@a:x": "100"})",
            "@k:x",
            {0, users({{s("@k:x"), 100}})}},
           {"a muted member stays muted, also as a writer",
            ChannelWriteMode::roles,
            R"({"@c:x": -1, "@e:x": -5})",
            "@k:x",
            {50, users({{s("@c:x"), -1}, {s("@e:x"), -5}, {s("@b:x"), 50}, {s("@k:x"), 100}})}},
       }) {
    // Runs the channel's levels through the numeric filter first, which is why the "100" given as
    // text does not reach the preset.
    const UsersMap current = collectNumericLevels(Json::parse(c.channelUsers));
    EXPECT_EQ(buildWriteModePreset(writersOf(c.mode), current, c.mode == ChannelWriteMode::all, s(c.creator)), c.preset)
        << c.name;
  }
  // From 50 on a member counts as moderator: A at 100 and M at 50 are taken, B at 10 is not, and
  // neither is T, whose 50 is text.
  EXPECT_EQ(collectModerators(spaceUsers), (QStringList{s("@a:x"), s("@m:x")}));
  // An array in place of an object yields no levels instead of an error.
  EXPECT_TRUE(collectNumericLevels(Json::parse(R"(["@a:x"])")).isEmpty());
  // A users default above 0 keeps the entries below it.
  EXPECT_EQ(buildWriteModePreset({}, users({{s("@z:x"), 5}}), true, s("@k:x"), 10).users,
            users({{s("@z:x"), 5}, {s("@k:x"), 100}}));
}

TEST(OrderTest, ChildOrdersAreFourDigitsAndGrowBeyond) {
  struct Case {
    qsizetype position;
    const char* text;
  };
  // The padding makes the text sort like the number, since the orders are compared as strings:
  // unpadded, "10" would come before "9". Position 42 gives "0042"; at 10000 the number fills five
  // digits and nothing is cut off.
  for (const Case& c : {Case{0, "0000"}, Case{1, "0001"}, Case{42, "0042"}, Case{9999, "9999"}, Case{10000, "10000"}}) {
    EXPECT_EQ(childOrderText(c.position), s(c.text));
  }
}

TEST(WipeTest, OnlyTheAppsOwnEntriesWithContentAreEmptied) {
  // An entry whose content is already {} needs no further write, so b1 is skipped and b2 is taken.
  // The app's prefix has to match up to its dot: "com.dizzy.other" begins with the same letters
  // and is left alone, as is the room's name.
  const QList<StateEntry> entries = {
      {s("com.diz.kanban.board"), s("b1"), Json::object()},
      {s("com.diz.kanban.board"), s("b2"), Json::parse(R"({"titel":"Plan"})")},
      {s("m.room.name"), QString(), Json::parse(R"({"name":"Kanal"})")},
      {s("com.diz.poll"), s("p"), Json::parse(R"({"frage":"?"})")},
      {s("com.dizzy.other"), s("x"), Json::parse(R"({"a":1})")},
  };
  const QList<QPair<QString, QString>> expected = {{s("com.diz.kanban.board"), s("b2")}, {s("com.diz.poll"), s("p")}};
  EXPECT_EQ(wipeableStateEntries(entries), expected);
}

TEST(RingRequestVerdictTest, OnlyKnownUnblockedDevicesOfEntitledMembersGetARing) {
  RingRequestFacts ok;
  // The base case is a signed, known device of a member, with the other facts at their defaults.
  // The approved count of 0 then means that no list is kept, so nobody has to be on it.
  ok.member = ok.deviceKnown = ok.isSigned = true;
  // Works on a copy, so a case differs from the good one just by what its change sets and no case
  // affects the next.
  const auto with = [&](const std::function<void(RingRequestFacts&)>& change) {
    RingRequestFacts f = ok;
    change(f);
    return f;
  };
  struct Case {
    const char* name;
    RingRequestFacts facts;
    VaultAnfrageUrteil verdict;
  };
  // An approved list counts as soon as it has entries: with 2 on it, a device that is not among
  // them is refused. Section rings are stricter than the space ring. They need the right to the
  // section, where an unknown right is refused like a missing one, and they need a signed device,
  // while the space ring also goes to an unsigned one.
  const std::vector<Case> cases = {
      {"a member's known device", ok, VaultAnfrageUrteil::senden},
      {"an unsigned device gets a space ring", with([](auto& f) { f.isSigned = false; }), VaultAnfrageUrteil::senden},
      {"no member", with([](auto& f) { f.member = false; }), VaultAnfrageUrteil::ablehnen},
      {"an unknown device", with([](auto& f) { f.deviceKnown = false; }), VaultAnfrageUrteil::ablehnen},
      {"a blocked device", with([](auto& f) { f.blocked = true; }), VaultAnfrageUrteil::ablehnen},
      {"not in the approved list", with([](auto& f) { f.approvedCount = 2; }), VaultAnfrageUrteil::ablehnen},
      {"in the approved list", with([](auto& f) { f.approvedCount = 2, f.approved = true; }),
       VaultAnfrageUrteil::senden},
      {"a section with the right", with([](auto& f) { f.sectionRing = true, f.sectionRight = true; }),
       VaultAnfrageUrteil::senden},
      {"a section without it", with([](auto& f) { f.sectionRing = true, f.sectionRight = false; }),
       VaultAnfrageUrteil::ablehnen},
      {"a section right unknown", with([](auto& f) { f.sectionRing = true; }), VaultAnfrageUrteil::ablehnen},
      {"a section ring to an unsigned device",
       with([](auto& f) { f.sectionRing = true, f.sectionRight = true, f.isSigned = false; }),
       VaultAnfrageUrteil::ablehnen},
  };
  for (const Case& c : cases) EXPECT_EQ(ringRequestVerdict(c.facts), c.verdict) << c.name;
}

TEST(RotatingMemberTest, HighestLevelThenSmallerIdAndNeverABot) {
  // Joined unless said otherwise, so just the case of the member who left has to name a
  // membership.
  const auto member = [](const char* id, qint64 level,
                         backend::DizMembership membership = backend::DizMembership::join) {
    backend::DizUser user;
    user.userId = s(id);
    user.powerLevel = level;
    user.membership = membership;
    return user;
  };
  const auto bot = [](const QString& id) { return id == s("@space-bot:x"); };
  EXPECT_EQ(pickRotatingMember({}, bot), std::nullopt);
  // A and B share the highest level 100, so the smaller id decides. Every device has to reach the
  // same answer by itself, and this rule does not depend on the order of the list: B comes first
  // here and A is chosen.
  EXPECT_EQ(pickRotatingMember({member("@b:x", 100), member("@a:x", 100), member("@c:x", 50)}, bot), s("@a:x"));
  // The bot's 100 does not count, so C is chosen with 50. Someone who left is passed over in the
  // same way, even if that leaves a member at level 0.
  EXPECT_EQ(pickRotatingMember({member("@space-bot:x", 100), member("@c:x", 50)}, bot), s("@c:x"));
  EXPECT_EQ(pickRotatingMember({member("@gone:x", 100, backend::DizMembership::leave), member("@c:x", 0)}, bot),
            s("@c:x"));
  // With nobody but the bot there is no choice, the same result as for an empty list.
  EXPECT_EQ(pickRotatingMember({member("@space-bot:x", 100)}, bot), std::nullopt);
}

TEST(StructureEncodersTest, KeysInTheirOrder) {
  SpaceSection section;
  section.id = s("b1");
  section.name = s("Vorstand");
  section.order = 3;
  section.isRestricted = true;
  section.allowedRoles = {s("admin")};
  // The id is not part of the content. It is the state key, which is why fromState takes it as an
  // argument of its own and the round trip below has to pass it in again.
  EXPECT_EQ(section.toJson().dump(), R"({"name":"Vorstand","order":3,"is_restricted":true,"allowed_roles":["admin"]})");
  // std::nullopt means "leave as it is", so the order stays 3. The false is a real value and lifts
  // the restriction.
  const SpaceSection renamed = section.copyWith(s("Kasse"), std::nullopt, false);
  EXPECT_EQ(renamed.id, s("b1"));
  EXPECT_EQ(renamed.name, s("Kasse"));
  EXPECT_FALSE(renamed.isRestricted);
  EXPECT_EQ(renamed.order, 3);
  EXPECT_EQ(SpaceSection::fromState(s("b1"), section.toJson()), section);

  const QList<SpaceRole> roles = defaultSpaceRoles();
  // Asserted rather than expected, because the lines below index into the list.
  ASSERT_EQ(roles.size(), 3);
  // All eight permissions are written, also those that are false.
  EXPECT_EQ(roles[1].toJson().dump(),
            R"({"name":"Moderator","color":"#F39C12","position":50,"permissions":{"manageRoles":false,)"
            R"("manageChannels":true,"kickMembers":true,"banMembers":false,"inviteMembers":true,"manageSpace":false,)"
            R"("managePlugins":false,"manageNotes":false}})");
  EXPECT_EQ(SpaceRole::fromState(roles[0].id, roles[0].toJson()), roles[0]);

  ChannelAccess access;
  access.allowedRoles = {s("mod")};
  access.isRestricted = true;
  access.writeMode = ChannelWriteMode::roles;
  access.writeAllowedRoles = {s("admin")};
  // The keys here are in camel case, unlike the section's "is_restricted" and "allowed_roles";
  // exchanging the two styles would make stored content unreadable. The last flag is written as
  // false though nothing set it.
  EXPECT_EQ(access.toJson().dump(), R"({"allowedRoles":["mod"],"isRestricted":true,"writeMode":"roles",)"
                                    R"("writeAllowedRoles":["admin"],"nurGenannteRollen":false})");
  EXPECT_EQ(ChannelAccess::fromJson(access.toJson()), access);
}

TEST(NewSpaceLevelsTest, TheOwnUserAndTheSpaceBotAtTheTopAndTheStructureReserved) {
  const Json levels = spaceDefaultPowerLevels(kOwn, s("@space-bot:example.org"));
  EXPECT_EQ(levels["users"].dump(), R"({"@ich:example.org":100,"@space-bot:example.org":100})");
  // Roles themselves need 100, but the table of who holds them can be written from 50 on. The
  // server alone therefore does not keep a moderator from giving himself a role, and
  // memberRolesTrusted has to look at the sender's rank.
  EXPECT_EQ(levels["events"]["com.diz.role"], 100);
  EXPECT_EQ(levels["events"]["com.diz.member_roles"], 50);
  // The first key and the count pin the order and size of the list. Reserving a further event type
  // means raising the 24 here.
  EXPECT_EQ(levels["events"].begin().key(), "m.room.member");
  EXPECT_EQ(levels["events"].size(), 24U);
  EXPECT_EQ(levels["invite"], 0);
  // A channel starts with the own user alone at 100; the space bot is not entered here.
  const Json channel = newChannelPowerLevels(kOwn);
  EXPECT_EQ(channel["users"].dump(), R"({"@ich:example.org":100})");
  EXPECT_EQ(channel["events"].dump(), R"({"m.reaction":0,"m.room.redaction":0,"m.room.member":0})");
  // An empty user id gives an empty map and not an entry with an empty key.
  EXPECT_TRUE(newChannelPowerLevels(QString())["users"].empty());
}

TEST(AccessLossTest, OnlySectionsWithTheirOwnKeyThatTheOldRolesReachedAndTheNewOnesDoNot) {
  const auto section = [](const char* id, bool restricted, QStringList roles) {
    SpaceSection sec;
    sec.id = s(id);
    sec.name = s(id);
    sec.isRestricted = restricted;
    sec.allowedRoles = std::move(roles);
    return sec;
  };
  // The sections cover each way to lose nothing: "offen" is not restricted, "ohne" names no role
  // and so shuts nobody out, and "ohneSchluessel" is reached by the role but has no key of its
  // own. "beide" has two ways in.
  const QList<SpaceSection> sections = {
      section("kasse", true, {s("vorstand")}), section("offen", false, {s("vorstand")}), section("ohne", true, {}),
      section("beide", true, {s("vorstand"), s("mitglied")}), section("ohneSchluessel", true, {s("vorstand")})};
  const auto ownKey = [](const QString& id) { return id != s("ohneSchluessel"); };
  // Losing the only role costs both "kasse" and "beide". If "mitglied" remains, "beide" can still
  // be reached and just "kasse" is lost. A role that opened nothing before, like "gast", loses
  // nothing.
  EXPECT_EQ(sectionsLostByRoleChange(sections, {s("vorstand")}, {}, ownKey), QStringList{s("kasse")} << s("beide"));
  EXPECT_EQ(sectionsLostByRoleChange(sections, {s("vorstand"), s("mitglied")}, {s("mitglied")}, ownKey),
            QStringList{s("kasse")});
  EXPECT_TRUE(sectionsLostByRoleChange(sections, {s("gast")}, {}, ownKey).isEmpty());
}

TEST(AccessLossTest, TheNoticeNamesTheSectionAndWhetherTheKeyWasRenewed) {
  const diz::testing::LanguageScope german(ui::AppLanguage::german);
  // The notice takes the section's name, whether the key was renewed, and the member's name. With
  // an empty member name the sentence is built without a person instead of leaving a gap.
  EXPECT_EQ(accessLossNoticeText({s("Kasse"), true, s("Anna")}),
            s("Anna hat den Zugang zu Kasse verloren — der Schlüssel wurde erneuert."));
  EXPECT_EQ(accessLossNoticeText({s("Kasse"), false, QString()}),
            s("Zugang zu Kasse entzogen — der Schlüssel muss noch erneuert werden."));
  // Created while the German scope is still alive, so the later scope decides the language of the
  // text.
  const diz::testing::LanguageScope french(ui::AppLanguage::french);
  EXPECT_EQ(accessLossNoticeText({s("Kasse"), false, s("Anna")}),
            s("Anna a perdu l’accès à Kasse — la clé doit encore être renouvelée."));
}

}  // namespace
}  // namespace diz::rooms
