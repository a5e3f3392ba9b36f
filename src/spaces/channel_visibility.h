#pragma once

// Who may see which channel of a space: the channel's access rule, its section's lock, the
// member's roles and their ranks. Fails with the backend's state error when none is installed.

#include "spaces/space_structure.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::rooms {

// 99 for a role that manages roles or the space, 50 for one that manages channels or plugins or
// kicks or bans, else 0 (also for an id that names no role).
int roleImpliedLevel(const QMap<QString, SpaceRole>& roles, const QString& roleId);

// The largest implied level over the member's assigned roles (from `table` when it holds the
// member); the default role counts only for a member without any.
int impliedPowerLevel(const QString& spaceId, const QString& userId,
                      const std::optional<MemberRoleTable>& table = std::nullopt);

// A restricted channel naming no role is closed; a named role opens it; else, unless only the
// named roles count, a strictly higher rank than every allowed role does.
bool channelRolesAllow(const QStringList& userRoles, const QStringList& allowedRoles, bool onlyNamed,
                       const std::function<int(const QString&)>& levelOf);
// A restricted section naming roles is open only to holders of one of them; else open.
bool sectionAllows(bool restricted, const QStringList& allowedRoles, const QStringList& userRoles);
// Restricted, naming roles, and the role is empty or not among them.
bool isLockedForRole(bool restricted, const QStringList& allowedRoles, const QString& roleId);

// What a walk over a space's members reads once: the roles, the default role, the member
// table, the sections, the approval rule and the own account's rank.
struct SpaceAccessSnapshot {
  QString spaceId;
  QString ownUserId;
  qint64 ownLevel = 0;
  QMap<QString, SpaceRole> roles;
  QString defaultRole;
  MemberRoleTable table;
  ChannelSectionMap sections;
  bool requiresApproval = false;
  QSet<QString> approved;

  static SpaceAccessSnapshot of(const QString& spaceId, MemberRoleTable table, ChannelSectionMap sections);
  // The user's assigned roles with the default role added.
  QStringList rolesOf(const QString& userId) const;
  int impliedLevelOf(const QString& userId) const;
  bool needsApproval(const QString& userId) const;
  // canAccessChannel with the channel's rule read by the caller.
  bool mayAccess(const QString& userId, const QString& channelId, const ChannelAccess& access) const;
  // The same with the user's roles (rolesOf) and his approval (needsApproval) taken once.
  bool mayAccessWith(const QString& userId, bool pendingApproval, const QStringList& userRoles,
                     const QString& channelId, const ChannelAccess& access) const;
};

// Whether the user may see the channel of the space. The own account at level 100 in the space
// sees everything; a member still waiting for approval sees nothing restricted or not.
bool canAccessChannel(const QString& spaceId, const QString& userId, const QString& channelId,
                      const std::optional<MemberRoleTable>& table = std::nullopt,
                      const std::optional<ChannelSectionMap>& sections = std::nullopt);

}  // namespace diz::rooms
