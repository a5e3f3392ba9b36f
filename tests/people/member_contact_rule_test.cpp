// The member contact rule over cached state: the space's switch and its default, the member's
// opt-out, the exemptions, the owning space of a room, and the permission test behind the
// manager exemption.

#include "people_account.h"

#include "people/contact_service.h"
#include "people/member_contact_rule.h"
#include "people/role_permission_service.h"
#include "people/space_roles.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

using namespace diz::people;
using namespace diz::people::testing;
using diz::Json;
using diz::backend::DizMembership;
using diz::backend::DizRoom;

namespace {

// The test graph signs in as "@me:hs", so these ids, all on the server "hs", put the other member
// on the same server. The namesake cases use "@b:other" to show that the full id counts and not
// the part before the colon.
const QString kSpace = QStringLiteral("!space:hs");
const QString kChannel = QStringLiteral("!kanal:hs");
const QString kMemberBert = QStringLiteral("@b:hs");

// Each test here starts with an installed, signed-in account from PeopleAccount and fills its
// caches by hand. No sync runs, so a rule sees exactly the rooms and state a test has put.
class ContactRule : public PeopleAccount {
 protected:
  // The space and its listed channel; a direct chat with `directPartner` when given.
  void mirrorSpace(const std::optional<QString>& directPartner = std::nullopt) {
    DizRoom channel{kChannel, kChannel};
    channel.membership = DizMembership::join;
    // One half of the link between room and space: the channel names its parent. The other half is
    // the m.space.child entry below. The ownership test further down shows that an emptied entry
    // breaks the link even though this id stays.
    channel.parentSpaceIds = {kSpace};
    QList<DizRoom> rooms{space(kSpace), channel};
    if (directPartner) {
      DizRoom direct{s("!dm:hs"), s("dm")};
      direct.isDirect = true;
      direct.membership = DizMembership::join;
      direct.directPartnerId = directPartner;
      rooms.append(direct);
    }
    setRooms(rooms);
    putState(kSpace, s("m.space.child"), {{kChannel, Json{{"via", {"hs"}}}}});
  }
  // The opt-out sits in the member's own m.room.member content beside the membership, so it is set
  // per room: one in the space and one in the channel are two separate events.
  static Json optOut() { return Json{{"membership", "join"}, {"com.diz.nicht_anschreiben", true}}; }
  static Json joined() { return Json{{"membership", "join"}}; }
};

// An empty optional means that the event is never put. That differs from an event with unusable
// content, such as {"enabled": "yes"}, which is put and has to be ignored by the rule.
struct SettingCase {
  const char* name;
  std::optional<Json> spaceRule;     // com.diz.space_anschreiben
  std::optional<Json> verifiedOnly;  // com.diz.verified_only
  std::optional<const char*> joinRule;
  bool community;
  bool allowed;
};

// The table fixes the order of the decision. A boolean in the space's own rule wins over
// everything else. Without one the community space is off, even with an invite rule and
// verified-only enabled. Elsewhere invite, knock or an enabled verified-only turns contact on, and
// public or no join rule leaves it off. A text as switch falls through to that default: off when
// public, on when invite-only.
TEST_F(ContactRule, TheSpaceSwitchAndItsDefault) {
  const std::vector<SettingCase> cases = {
      {"public space without a rule", std::nullopt, std::nullopt, "public", false, false},
      {"no join rule at all", std::nullopt, std::nullopt, std::nullopt, false, false},
      {"invite-only", std::nullopt, std::nullopt, "invite", false, true},
      {"knock", std::nullopt, std::nullopt, "knock", false, true},
      {"verified only", std::nullopt, Json{{"enabled", true}}, "public", false, true},
      {"verified only switched off", std::nullopt, Json{{"enabled", false}}, "public", false, false},
      {"the community space", std::nullopt, Json{{"enabled", true}}, "invite", true, false},
      {"off in a verified invite space", Json{{"enabled", false}}, Json{{"enabled", true}}, "invite", false, false},
      {"on in the community space", Json{{"enabled", true}}, std::nullopt, "public", true, true},
      {"a text is no switch", Json{{"enabled", "yes"}}, std::nullopt, "public", false, false},
      {"a text is no switch (invite)", Json{{"enabled", "yes"}}, std::nullopt, "invite", false, true},
  };
  for (const SettingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The puts below are skipped for empty optionals, so a rule from the case before would still
    // be in the cache without a new account.
    freshInstalledAccount();
    mirrorSpace();
    if (c.community) qputenv("VYNORA_COMMUNITY_SPACE", kSpace.toUtf8());
    // Declared inside the loop body, the guard clears the variable at the end of each pass, so the
    // community case cannot turn the next space into the community space.
    const auto restore = qScopeGuard([] { qunsetenv("VYNORA_COMMUNITY_SPACE"); });
    if (c.spaceRule) putState(kSpace, s("com.diz.space_anschreiben"), {{QString(), *c.spaceRule}});
    if (c.verifiedOnly) putState(kSpace, s("com.diz.verified_only"), {{QString(), *c.verifiedOnly}});
    if (c.joinRule) putState(kSpace, s("m.room.join_rules"), {{QString(), Json{{"join_rule", *c.joinRule}}}});
    // The member is joined without an opt-out, and there is no direct chat or contact, which
    // leaves the space's switch as the deciding factor.
    putState(kSpace, s("m.room.member"), {{kMemberBert, joined()}});

    // Three ways to the same answer: the space itself, a member of the space, and a member met in
    // the channel, where the owning space has to be found first.
    EXPECT_EQ(isMemberContactAllowed(kSpace), c.allowed);
    EXPECT_EQ(mayContactSpaceMember(kSpace, kMemberBert), c.allowed);
    EXPECT_EQ(mayMessageMemberFromRoom(kChannel, kMemberBert), c.allowed);
    EXPECT_EQ(isMemberContactBlocked(kChannel), !c.allowed);
    EXPECT_EQ(isMemberContactBlocked(kSpace), !c.allowed);
  }
}

struct ExemptionCase {
  const char* name;
  bool optedOutInSpace;
  bool optedOutInRoom;
  // Tells whether the caller names the room. An opt-out in the channel counts only if the channel
  // is passed: the same state gives false with it and true without it.
  bool passRoom;
  std::optional<QString> directPartner;
  QStringList contacts;
  // Becomes the "users" map of the space's power levels; an empty object leaves both sides without
  // an entry.
  Json levels;
  bool allowed;
};

// An opt-out gives way to a direct chat, a stored contact, or level 100 on either side. Partner
// and contact are matched by full id. The limit is exact: 100 for "@me:hs" or "@b:hs" lifts the
// opt-out, while 99 for both does not.
TEST_F(ContactRule, TheOptOutAndWhatLiftsTheRule) {
  const Json none = Json::object();
  const std::vector<ExemptionCase> cases = {
      {"nobody opted out", false, false, true, std::nullopt, {}, none, true},
      {"opted out in the space", true, false, false, std::nullopt, {}, none, false},
      {"opted out in the room, room passed", false, true, true, std::nullopt, {}, none, false},
      {"opted out in the room, no room passed", false, true, false, std::nullopt, {}, none, true},
      {"a direct chat lifts the opt-out", true, false, false, kMemberBert, {}, none, true},
      {"a direct chat with a namesake does not", true, false, false, s("@b:other"), {}, none, false},
      {"a contact lifts it", true, false, false, std::nullopt, {kMemberBert}, none, true},
      {"a contact namesake does not", true, false, false, std::nullopt, {s("@b:other")}, none, false},
      {"the own user at 100", true, false, false, std::nullopt, {}, Json{{"@me:hs", 100}}, true},
      {"the member at 100", true, false, false, std::nullopt, {}, Json{{"@b:hs", 100}}, true},
      {"99 is no manager", true, false, false, std::nullopt, {}, Json{{"@me:hs", 99}, {"@b:hs", 99}}, false},
  };
  for (const ExemptionCase& c : cases) {
    SCOPED_TRACE(c.name);
    freshInstalledAccount();
    mirrorSpace(c.directPartner);
    // Invite-only turns the space's switch on by default, so a refusal in this table can come only
    // from an opt-out.
    putState(kSpace, s("m.room.join_rules"), {{QString(), Json{{"join_rule", "invite"}}}});
    putState(kSpace, s("m.room.power_levels"), {{QString(), Json{{"users", c.levels}}}});
    putState(kSpace, s("m.room.member"), {{kMemberBert, c.optedOutInSpace ? optOut() : joined()}});
    putState(kChannel, s("m.room.member"), {{kMemberBert, c.optedOutInRoom ? optOut() : joined()}});
    // Starts as an array so that a case without contacts stores an empty list and not null.
    Json ids = Json::array();
    for (const QString& id : c.contacts) ids.push_back(id.toStdString());
    putAccountData(ContactService::kType, Json{{"ids", ids}});

    const std::optional<QString> room = c.passRoom ? std::optional<QString>(kChannel) : std::nullopt;
    EXPECT_EQ(mayContactSpaceMember(kSpace, kMemberBert, room), c.allowed);
  }
}

TEST_F(ContactRule, ARoomWithoutAJoinedListingSpaceHasNoOwnerAndAllowsWriting) {
  struct Case {
    const char* name;
    DizMembership spaceMembership;
    Json child;
    bool owned;
  };
  const std::vector<Case> cases = {
      {"joined and listed", DizMembership::join, Json{{"via", {"hs"}}}, true},
      {"listed but not joined", DizMembership::invite, Json{{"via", {"hs"}}}, false},
      {"joined, child content emptied", DizMembership::join, Json::object(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshInstalledAccount();
    DizRoom channel{kChannel, kChannel};
    // The first parent is not in the mirror. The search for an owner has to pass over it and go on
    // to the next id instead of giving up.
    channel.parentSpaceIds = {s("!unbekannt:hs"), kSpace};
    setRooms({space(kSpace, c.spaceMembership), channel});
    putState(kSpace, s("m.space.child"), {{kChannel, c.child}});
    // Contact is off in the space and the member opted out: only an owner makes that count.
    putState(kSpace, s("com.diz.space_anschreiben"), {{QString(), Json{{"enabled", false}}}});
    putState(kSpace, s("m.room.member"), {{kMemberBert, optOut()}});
    EXPECT_EQ(owningSpaceOf(channel), c.owned ? std::optional<QString>(kSpace) : std::nullopt);
    // With an owner, the space's switch and the opt-out both refuse. Without one nothing restricts
    // the room, so the same member may be written to.
    EXPECT_EQ(mayMessageMemberFromRoom(kChannel, kMemberBert), !c.owned);
  }
  // A room the mirror does not know.
  EXPECT_TRUE(mayMessageMemberFromRoom(s("!fremd:hs"), kMemberBert));
  // For an unknown room the two questions are not opposites: writing to a member is allowed, yet
  // member contact is reported as blocked. Callers must not derive one from the other.
  EXPECT_TRUE(isMemberContactBlocked(s("!fremd:hs")));
}

// Level 100 grants even a name no role knows, and 99 grants nothing by itself. Below 100 the
// assigned roles decide; the default role counts only for a user without an assignment, as the
// case with "member" assigned and "mod" as default shows. A role id without a stored role, like
// "gone" or "weg", adds nothing.
TEST_F(ContactRule, PermissionsComeFromFullRightsTheRolesOrTheDefaultRole) {
  const Json roleMod = Json{{"name", "Moderator"}, {"permissions", {{"kickMembers", true}}}};
  const Json roleMember = Json{{"name", "Mitglied"}, {"permissions", {{"manageNotes", true}}}};
  struct Case {
    const char* name;
    Json levels;
    // Goes into the mirrored room and not into the power levels event. It speaks for the signed-in
    // user alone: with 100 here "@b:hs" still gets nothing.
    qint64 ownLevel;
    std::optional<Json> assignments;
    std::optional<const char*> defaultRole;
    const char* user;
    const char* permission;
    bool granted;
  };
  const std::vector<Case> cases = {
      {"100 grants everything", Json{{"@b:hs", 100}}, 0, std::nullopt, std::nullopt, "@b:hs", "manageRoles", true},
      {"100 grants even unknown names", Json{{"@b:hs", 100}}, 0, std::nullopt, std::nullopt, "@b:hs", "fliegen", true},
      {"99 without roles", Json{{"@b:hs", 99}}, 0, std::nullopt, std::nullopt, "@b:hs", "kickMembers", false},
      {"the own level from the mirror", Json::object(), 100, std::nullopt, std::nullopt, "@me:hs", "manageSpace", true},
      {"another's level is not the own", Json::object(), 100, std::nullopt, std::nullopt, "@b:hs", "manageSpace",
       false},
      {"an assigned role with the flag", Json::object(), 0, Json{{"@b:hs", {"gone", "mod"}}}, std::nullopt, "@b:hs",
       "kickMembers", true},
      {"assigned roles without the flag", Json::object(), 0, Json{{"@b:hs", {"member"}}}, "mod", "@b:hs", "kickMembers",
       false},
      {"the default role without assignments", Json::object(), 0, std::nullopt, "mod", "@b:hs", "kickMembers", true},
      {"a missing default role", Json::object(), 0, std::nullopt, "weg", "@b:hs", "kickMembers", false},
      {"a namesake's assignment", Json::object(), 0, Json{{"@b:other", {"mod"}}}, std::nullopt, "@b:hs", "kickMembers",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    freshInstalledAccount();
    DizRoom s1 = space(kSpace);
    s1.ownPowerLevel = c.ownLevel;
    setRooms({s1});
    putState(kSpace, s("m.room.power_levels"), {{QString(), Json{{"users", c.levels}}}});
    // The state key is the role id, which assignments and the default role refer to.
    putState(kSpace, s("com.diz.role"), {{s("mod"), roleMod}, {s("member"), roleMember}});
    if (c.assignments) {
      putState(kSpace, s("com.diz.member_roles"), {{QString(), Json{{"assignments", *c.assignments}}}});
    }
    if (c.defaultRole)
      putState(kSpace, s("com.diz.role_config"), {{QString(), Json{{"default_role", *c.defaultRole}}}});
    EXPECT_EQ(RolePermissionService::hasPermission(kSpace, s(c.user), s(c.permission)), c.granted);
  }
}

TEST_F(ContactRule, TheRolesOfAUserAddTheDefaultRoleOnce) {
  setRooms({space(kSpace)});
  // The list holds a duplicate and an empty id on purpose; both have to disappear while the order
  // of the rest is kept.
  putState(kSpace, s("com.diz.member_roles"),
           {{QString(), Json{{"assignments", {{"@b:hs", {"mod", "mod", "", "member"}}}}}}});
  putState(kSpace, s("com.diz.role_config"), {{QString(), Json{{"default_role", "member"}}}});
  EXPECT_EQ(memberRoleIds(kSpace, kMemberBert), (QStringList{s("mod"), s("member")}));
  // The default role "member" is already among the assigned ones, so it is not added a second
  // time.
  EXPECT_EQ(rolesOfUser(kSpace, kMemberBert), (QStringList{s("mod"), s("member")}));
  // Without an assignment the default role is all that is left.
  EXPECT_EQ(rolesOfUser(kSpace, s("@c:hs")), QStringList{s("member")});
}

// A missing backend must raise an error and not look like a refusal or a permission, since both
// are valid answers of these functions.
TEST_F(ContactRule, WithoutABackendEveryDecisionFails) {
  diz::backend::DizBackend::uninstall();
  EXPECT_THROW(isMemberContactAllowed(kSpace), diz::StateError);
  EXPECT_THROW(mayMessageMemberFromRoom(kChannel, kMemberBert), diz::StateError);
  EXPECT_THROW(RolePermissionService::hasPermission(kSpace, kMemberBert, s("manageSpace")), diz::StateError);
}

}  // namespace
