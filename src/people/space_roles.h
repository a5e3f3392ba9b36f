#pragma once

// The roles of a space as the room rules read them ("com.diz.role", "com.diz.role_config",
// "com.diz.member_roles" with its "assignments"), under the names the people rules use.

#include "spaces/space_structure.h"

#include <QString>
#include <QStringList>

namespace diz::people {

using rooms::defaultRoleId;
using rooms::memberRoleIds;
using rooms::RolePermissions;
using rooms::rolesOfUser;
using rooms::SpaceRole;
using rooms::spaceRoles;

}  // namespace diz::people
