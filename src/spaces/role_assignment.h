#pragma once

// Giving a member a role and taking it: the assignment table, the member's restricted
// channels, the channels writable by that role, and the member's power levels, in that order.
// The role changes of one space run one at a time.

#include "spaces/space_structure.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::rooms {

// (space id, user id, role ids before, role ids after) after a member's roles were reduced.
using RoleRevokedHook =
    std::function<QCoro::Task<void>(QString spaceId, QString userId, QStringList before, QStringList after)>;
// Filled once by the start; empty: nothing follows a revocation.
void setRoleRevokedHook(RoleRevokedHook hook);

QCoro::Task<void> assignRole(QString spaceId, QString userId, QString roleId);
QCoro::Task<void> removeRole(QString spaceId, QString userId, QString roleId);
// The table written whole under the empty key, only while the space's power levels are known.
QCoro::Task<void> writeMemberRoles(QString spaceId, MemberRoleTable table);
QCoro::Task<void> refreshRoleWriteChannels(QString spaceId, QString roleId, MemberRoleTable table);
// The assigned role with the greatest position (the first among equals); without any, the
// default role when it is defined.
std::optional<SpaceRole> highestRoleOf(const QString& spaceId, const QString& userId);

}  // namespace diz::rooms
