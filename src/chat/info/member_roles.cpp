/*
 * Maps a member's power level and membership to the label of a row, and lists the roles that can
 * be offered for a member. Both name their texts by keys of the chat info text table.
 */
#include "chat/info/member_roles.h"

namespace diz::chatinfo {

namespace {

constexpr qint64 kAdminLabel = 99;
constexpr qint64 kModerator = 50;

// Material icons: verified user, security, person, volume off.
constexpr int kAdminIcon = 0xE8E8;
constexpr int kModeratorIcon = 0xE32A;
constexpr int kMemberIcon = 0xE7FD;
constexpr int kMutedIcon = 0xE04F;

}  // namespace

// An invitation outranks the level, so an invited admin reads "invited". The thresholds run
// downwards: 99 gives admin, 50 to 98 moderator, 0 to 49 member, below 0 muted.
RoleLabel roleLabelOf(qint64 powerLevel, backend::DizMembership membership) {
  if (membership == backend::DizMembership::invite) return {QStringLiteral("invited"), RoleTone::secondary, true};
  if (powerLevel >= kAdminLabel) return {QStringLiteral("roleAdmin"), RoleTone::accent, false};
  if (powerLevel >= kModerator) return {QStringLiteral("roleModerator"), RoleTone::moderator, false};
  if (powerLevel >= 0) return {QStringLiteral("roleMember"), RoleTone::secondary, false};
  return {QStringLiteral("roleMuted"), RoleTone::secondary, false};
}

QList<RoleOption> roleOptionsFor(qint64 memberLevel, qint64 ownLevel) {
  const QList<RoleOption> options{
      {QStringLiteral("roleAdmin"), 100, kAdminIcon},
      {QStringLiteral("roleModerator"), kModerator, kModeratorIcon},
      {QStringLiteral("roleMember"), 0, kMemberIcon},
      {QStringLiteral("roleMuted"), -1, kMutedIcon},
  };
  QList<RoleOption> out;
  for (RoleOption option : options) {
    // Levels 1 to 49 tick the member role, so 20 does; 75 equals no option and ticks none.
    option.checked = option.level == memberLevel || (option.level == 0 && memberLevel >= 1 && memberLevel <= 49);
    // With an own level of 100, admin is disabled because 100 < 100 fails.
    option.enabled = option.level < ownLevel || option.level == 0;
    out.append(option);
  }
  return out;
}

}  // namespace diz::chatinfo
