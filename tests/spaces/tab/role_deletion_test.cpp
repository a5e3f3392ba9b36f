// What deleting a role writes: the members that held it, the channels' rules (a restricted
// channel that loses its last role stays closed, the write roles fall back to all), the
// restricted sections (one with a key of its own keeps its restriction), and the one reader of
// role colours.

#include "spaces/role_deletion.h"
#include "language_scope.h"
#include "spaces/role_colour.h"
#include "spaces/tab/role_editor_controller.h"
#include "test_text.h"

#include <gtest/gtest.h>

using namespace diz::rooms;

namespace {

// The two defaults describe a channel where everyone may write, so a case about the allowed roles
// need not name the write side.
ChannelAccess accessOf(bool restricted, QStringList allowed, ChannelWriteMode mode = ChannelWriteMode::all,
                       QStringList writers = {}) {
  ChannelAccess access;
  access.isRestricted = restricted;
  access.allowedRoles = std::move(allowed);
  access.writeMode = mode;
  access.writeAllowedRoles = std::move(writers);
  return access;
}

SpaceSection sectionOf(const char* id, bool restricted, QStringList allowed) {
  SpaceSection section;
  section.id = s(id);
  section.name = s(id);
  section.order = 1;
  section.isRestricted = restricted;
  section.allowedRoles = std::move(allowed);
  return section;
}

// A plan's assignments are optional: set when a member held the role, empty otherwise, so a role
// nobody held leads to no write of the table.
TEST(RoleDeletionPlanTest, AssignmentsGoOnlyWhenSomeoneHeldTheRole) {
  const MemberRoleTable held{{s("@a:x"), {s("vorstand"), s("kasse")}}, {s("@b:x"), {s("kasse")}}};
  const RoleDeletionPlan plan = planRoleDeletion(s("vorstand"), held, {}, {}, {});
  ASSERT_TRUE(plan.assignments);
  EXPECT_EQ(plan.assignments->value(s("@a:x")), QStringList{s("kasse")});
  // The plan carries the whole table, not only the changed members: @b:x never held "vorstand" and
  // must still be in it, or writing the plan would drop that member's roles.
  EXPECT_EQ(plan.assignments->value(s("@b:x")), QStringList{s("kasse")});
  EXPECT_FALSE(planRoleDeletion(s("gast"), held, {}, {}, {}).assignments);
}

// Each case plans the deletion of "r" for a single channel. The two role lists are handled on
// their own, and a channel may enter the plan only if its rule really changes.
TEST(RoleDeletionPlanTest, ChannelRules) {
  struct Case {
    const char* name;
    ChannelAccess before;
    bool changes;
    ChannelAccess after;
  };
  const QString r = s("r");
  for (const Case& c : std::vector<Case>{
           {"the only allowed role: stays restricted, closed", accessOf(true, {r}), true, accessOf(true, {})},
           {"one of two allowed roles", accessOf(true, {r, s("o")}), true, accessOf(true, {s("o")})},
           {"an open channel keeps its list", accessOf(false, {r}), false, accessOf(false, {r})},
           {"the only write role: everyone writes", accessOf(false, {}, ChannelWriteMode::roles, {r}), true,
            accessOf(false, {}, ChannelWriteMode::all, {})},
           {"one of two write roles", accessOf(false, {}, ChannelWriteMode::roles, {r, s("o")}), true,
            accessOf(false, {}, ChannelWriteMode::roles, {s("o")})},
           {"not named at all", accessOf(true, {s("o")}), false, accessOf(true, {s("o")})},
       }) {
    const RoleDeletionPlan plan = planRoleDeletion(r, {}, {{s("!k:x"), c.before}}, {}, {});
    // An assertion rather than an expectation, because first() below must not run on an empty
    // list. The case name tells which row failed.
    ASSERT_EQ(plan.channels.size(), c.changes ? 1 : 0) << c.name;
    if (c.changes) {
      EXPECT_EQ(plan.channels.first().second, c.after) << c.name;
    }
  }
}

TEST(RoleDeletionPlanTest, SectionsAndTheirOwnKeys) {
  const QList<SpaceSection> sections{sectionOf("nur", true, {s("r")}), sectionOf("zwei", true, {s("r"), s("o")}),
                                     sectionOf("offen", false, {s("r")}), sectionOf("schluessel", true, {s("r")})};
  // The callback answers whether a section has its own key, here yes for "schluessel" alone. It
  // starts with the same rule as "nur", so only that answer makes the outcomes differ.
  const RoleDeletionPlan plan =
      planRoleDeletion(s("r"), {}, {}, sections, [](const QString& id) { return id == s("schluessel"); });
  // Four sections go in and two come out. The checks below use fixed indexes, so the plan has to
  // keep the order of the input.
  ASSERT_EQ(plan.sections.size(), 2);
  // The only role gone: the section opens.
  EXPECT_EQ(plan.sections.at(0), sectionOf("nur", false, {}));
  EXPECT_EQ(plan.sections.at(1), sectionOf("zwei", true, {s("o")}));
  // An open section is not touched, nor one with its own key that would lose its last role.
}

TEST(RoleColourTest, OneReaderForEveryScreen) {
  struct Case {
    const char* text;
    QColor colour;
  };
  // Six digits are read with or without the "#". Eight digits carry the alpha first, while QColor
  // takes it last: "#80E74C3C" is alpha 0x80 over E74C3C. A word or an empty text gives the
  // fallback 7289DA.
  for (const Case& c : std::vector<Case>{{"#E74C3C", QColor(0xE7, 0x4C, 0x3C)},
                                         {"E74C3C", QColor(0xE7, 0x4C, 0x3C)},
                                         {"#80E74C3C", QColor(0xE7, 0x4C, 0x3C, 0x80)},
                                         {"rot", QColor(0x72, 0x89, 0xDA)},
                                         {"", QColor(0x72, 0x89, 0xDA)},
                                         {"##7289DA", QColor(0x72, 0x89, 0xDA)}}) {
    EXPECT_EQ(parseRoleColor(s(c.text)), c.colour) << c.text;
  }
}

TEST(RoleEditorRulesTest, PositionsOfNewRoles) {
  struct Case {
    const char* name;
    QList<qint64> positions;
    std::optional<qint64> own;
    qint64 position;
  };
  // A new role goes one below the lowest: 5 and 20 give 4. If the lowest is already 0 it goes one
  // above the highest, so 0 and 50 give 51. An own position caps the result one below itself: 0,
  // 50, 100 would give 101, but own 100 makes it 99. The 4 under own 50 needs no cap.
  for (const Case& c : std::vector<Case>{
           {"no roles", {}, std::nullopt, 10},
           {"below the lowest", {5, 20}, std::nullopt, 4},
           {"the lowest at 0: above the highest", {0, 50}, std::nullopt, 51},
           {"the default roles, by the creator", {0, 50, 100}, std::nullopt, 101},
           {"capped under the own role", {0, 50, 100}, 100, 99},
           {"below the own role already", {5, 20}, 50, 4},
       }) {
    EXPECT_EQ(diz::spacenav::newRolePosition(c.positions, c.own), c.position) << c.name;
  }
}

TEST(RoleEditorRulesTest, TheRankRule) {
  // The refusals are compared as German text, so the language is fixed before the first call.
  const diz::testing::LanguageScope german(diz::ui::AppLanguage::german);
  SpaceRole own;
  own.id = s("mod");
  own.position = 50;
  own.permissions.kickMembers = true;
  // The copy keeps the id "mod" as well, so the roles differ only in position and permissions, and
  // a refusal can come from nothing else.
  SpaceRole lower = own;
  lower.position = 10;
  lower.permissions = {};
  SpaceRole same = lower;
  same.position = 50;
  RolePermissions kick;
  kick.kickMembers = true;
  RolePermissions roles;
  roles.manageRoles = true;
  // These two flags are the unguarded ones: they can be granted even by someone without a role of
  // their own.
  RolePermissions notes;
  notes.manageNotes = true;
  notes.managePlugins = true;
  const QString higher = s("Kann keine höhere Rolle bearbeiten");
  const QString denied = s("Keine Berechtigung");
  struct Case {
    const char* name;
    qint64 level;
    std::optional<SpaceRole> ownRole;
    std::optional<SpaceRole> edited;
    RolePermissions wanted;
    std::optional<QString> refusal;
  };
  // Levels 100 and 99 stand on either side of the bypass: at 100 even a role at the same position
  // with a flag the own role lacks is saved. Below that, position is one ground for refusal and
  // flags the other. The case at the same position wants no flags, so only its position can refuse
  // it. An empty edited role means a new one, which has no position to compare.
  for (const Case& c : std::vector<Case>{
           {"level 100 may everything", 100, own, same, roles, std::nullopt},
           {"a lower role with the own flag", 99, own, lower, kick, std::nullopt},
           {"a role at the same position", 99, own, same, {}, higher},
           {"a flag the own role lacks", 99, own, lower, roles, denied},
           {"a new role with the own flag", 50, own, std::nullopt, kick, std::nullopt},
           {"no own role: only unguarded flags", 0, std::nullopt, std::nullopt, notes, std::nullopt},
           {"no own role and a guarded flag", 0, std::nullopt, lower, kick, denied},
       }) {
    EXPECT_EQ(diz::spacenav::roleSaveRefusal(c.level, c.ownRole, c.edited, c.wanted), c.refusal) << c.name;
  }
}

}  // namespace
