/*
 * Decides whether a member may see a channel, checking in order the own account's level, a pending
 * approval, the channel's rule and the rule of its section. canAccessChannel reads what it needs
 * afresh for a single question, while SpaceAccessSnapshot::of reads the space's data once for many
 * questions asked through mayAccess or mayAccessWith. Both paths end in channelRolesAllow and
 * sectionAllows but spell out the checks separately, so a change to one has to be made in the
 * other.
 */
#include "spaces/channel_visibility.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_readers.h"
#include "backend/mirror/mirror_service.h"
#include "backend/mirror/room_mirror.h"
#include "backend/services/room_queries.h"
#include "backend/services/rooms_facade.h"

#include <algorithm>

namespace diz::rooms {

namespace {

bool anyIn(const QStringList& roles, const QStringList& allowed) {
  return std::any_of(roles.cbegin(), roles.cend(), [&](const QString& role) { return allowed.contains(role); });
}

// Starts at 0, so an empty list ranks like a role without any rank.
int topLevel(const QStringList& roles, const std::function<int(const QString&)>& levelOf) {
  int top = 0;
  for (const QString& role : roles) top = std::max(top, levelOf(role));
  return top;
}

}  // namespace

// The higher group is tested first, so a role that manages both roles and channels gets 99. Rights
// to invite or to manage notes add no rank. The result stays below the 100 that the own account
// needs to skip all checks.
int roleImpliedLevel(const QMap<QString, SpaceRole>& roles, const QString& roleId) {
  const auto it = roles.constFind(roleId);
  if (it == roles.cend()) return 0;
  const RolePermissions& p = it->permissions;
  if (p.manageRoles || p.manageSpace) return 99;
  if (p.manageChannels || p.kickMembers || p.banMembers || p.managePlugins) return 50;
  return 0;
}

int impliedPowerLevel(const QString& spaceId, const QString& userId, const std::optional<MemberRoleTable>& table) {
  const QMap<QString, SpaceRole> roles = spaceRoles(spaceId);
  // A table that holds the user wins even with an empty list, which then leads to the default role
  // below. Without the table or the user in it, the assignment is read from the space.
  QStringList ids = table && table->contains(userId) ? table->value(userId) : memberRoleIds(spaceId, userId);
  if (ids.isEmpty()) ids = QStringList{defaultRoleId(spaceId)};
  int top = 0;
  for (const QString& id : ids) top = std::max(top, roleImpliedLevel(roles, id));
  return top;
}

// With onlyNamed off, a user whose best role ranks 50 enters a channel that allows a role of rank
// 0, but not one that allows another role of rank 50, as 50 > 50 is false.
bool channelRolesAllow(const QStringList& userRoles, const QStringList& allowedRoles, bool onlyNamed,
                       const std::function<int(const QString&)>& levelOf) {
  if (allowedRoles.isEmpty()) return false;
  if (anyIn(userRoles, allowedRoles)) return true;
  if (onlyNamed || userRoles.isEmpty()) return false;
  return topLevel(userRoles, levelOf) > topLevel(allowedRoles, levelOf);
}

// Differs from channelRolesAllow in two ways: a restriction without roles leaves the section open,
// and rank does not help, so a role of rank 99 that is not named is refused.
bool sectionAllows(bool restricted, const QStringList& allowedRoles, const QStringList& userRoles) {
  if (!restricted || allowedRoles.isEmpty()) return true;
  return anyIn(userRoles, allowedRoles);
}

bool isLockedForRole(bool restricted, const QStringList& allowedRoles, const QString& roleId) {
  return restricted && !allowedRoles.isEmpty() && (roleId.isEmpty() || !allowedRoles.contains(roleId));
}

// An own user id that is not known becomes an empty string, which mayAccessWith guards against.
SpaceAccessSnapshot SpaceAccessSnapshot::of(const QString& spaceId, MemberRoleTable table, ChannelSectionMap sections) {
  backend::DizBackend& backend = backend::DizBackend::instance();
  SpaceAccessSnapshot snapshot;
  snapshot.spaceId = spaceId;
  snapshot.ownUserId = backend.graph().mirrorService().userId().value_or(QString());
  snapshot.ownLevel = backend.roomsFacade().ownPowerLevel(spaceId);
  snapshot.roles = spaceRoles(spaceId);
  snapshot.defaultRole = defaultRoleId(spaceId);
  snapshot.table = std::move(table);
  snapshot.sections = std::move(sections);
  snapshot.requiresApproval = backend::requiresInviteApproval(spaceId);
  // Read only when the rule is on; needsApproval does not look at the set otherwise.
  if (snapshot.requiresApproval) snapshot.approved = backend::approvedMembers(spaceId);
  return snapshot;
}

QStringList SpaceAccessSnapshot::rolesOf(const QString& userId) const {
  QStringList assigned = table.value(userId);
  if (!defaultRole.isEmpty() && !assigned.contains(defaultRole)) assigned.append(defaultRole);
  return assigned;
}

// The default role counts here only for a user without roles, whereas rolesOf adds it for
// everyone. A user holding just a role of rank 0 thus gets 0 here, even if the default role ranks
// 50.
int SpaceAccessSnapshot::impliedLevelOf(const QString& userId) const {
  QStringList ids = table.value(userId);
  if (ids.isEmpty()) ids = QStringList{defaultRole};
  int top = 0;
  for (const QString& id : ids) top = std::max(top, roleImpliedLevel(roles, id));
  return top;
}

bool SpaceAccessSnapshot::needsApproval(const QString& userId) const {
  if (!requiresApproval) return false;
  // Comes from the live mirror and not from the snapshot, so this answer can change during the
  // snapshot's life. Members at level 50 or above need no approval.
  const std::optional<backend::DizUser> member =
      backend::DizBackend::instance().graph().roomMirror().member(spaceId, userId);
  if (member && member->powerLevel >= 50) return false;
  return !approved.contains(userId);
}

// Works out the user's approval and roles on each call. A loop over many channels for one user
// should take them once and call mayAccessWith.
bool SpaceAccessSnapshot::mayAccess(const QString& userId, const QString& channelId,
                                    const ChannelAccess& access) const {
  return mayAccessWith(userId, needsApproval(userId), rolesOf(userId), channelId, access);
}

bool SpaceAccessSnapshot::mayAccessWith(const QString& userId, bool pendingApproval, const QStringList& userRoles,
                                        const QString& channelId, const ChannelAccess& access) const {
  // Without the check for an empty id, an empty userId would match an own id that is not known.
  if (userId == ownUserId && !ownUserId.isEmpty() && ownLevel >= 100) return true;
  if (pendingApproval) return false;
  // A channel that is in no section counts as lying in an unrestricted one.
  const auto placed = sections.constFind(channelId);
  const bool sectionRestricted = placed != sections.cend() && placed->isRestricted;
  if (!access.isRestricted && !sectionRestricted) return true;
  const bool channelOk =
      !access.isRestricted || channelRolesAllow(userRoles, access.allowedRoles, access.nurGenannteRollen,
                                                [this](const QString& role) { return roleImpliedLevel(roles, role); });
  return channelOk &&
         sectionAllows(sectionRestricted, placed != sections.cend() ? placed->allowedRoles : QStringList{}, userRoles);
}

bool canAccessChannel(const QString& spaceId, const QString& userId, const QString& channelId,
                      const std::optional<MemberRoleTable>& table, const std::optional<ChannelSectionMap>& sections) {
  backend::DizBackend& backend = backend::DizBackend::instance();
  // userId() is an optional, and an empty one equals no id, so no separate check is needed here.
  if (backend.graph().mirrorService().userId() == userId && backend.roomsFacade().ownPowerLevel(spaceId) >= 100) {
    return true;
  }
  if (backend::needsMemberApproval(spaceId, userId)) return false;
  const ChannelAccess access = channelAccessOf(channelId);
  const std::optional<SpaceSection> section =
      sections
          ? (sections->contains(channelId) ? std::optional<SpaceSection>(sections->value(channelId)) : std::nullopt)
          : sectionOfChannel(spaceId, channelId);
  const bool sectionRestricted = section && section->isRestricted;
  if (!access.isRestricted && !sectionRestricted) return true;
  const QStringList userRoles = rolesOfUser(spaceId, userId, table);
  bool channelOk = true;
  if (access.isRestricted) {
    const QMap<QString, SpaceRole> roles = spaceRoles(spaceId);
    channelOk = channelRolesAllow(userRoles, access.allowedRoles, access.nurGenannteRollen,
                                  [&roles](const QString& role) { return roleImpliedLevel(roles, role); });
  }
  // Both rules must agree: a role named by the channel does not open it while the section refuses
  // that role.
  return channelOk && sectionAllows(sectionRestricted, section ? section->allowedRoles : QStringList{}, userRoles);
}

}  // namespace diz::rooms
