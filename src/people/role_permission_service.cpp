/*
 * Decides a permission from the state of the space: full rights first, then the assigned roles,
 * then the default role. A member with at least one assigned role id never reaches the default
 * role.
 */
#include "people/role_permission_service.h"

#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "people/space_roles.h"

namespace diz::people {

namespace {

constexpr qint64 kFullRights = 100;

// The users entry of the power levels serves any user; the facade's own level is asked only for
// the own account, also when its entry is missing or below 100.
bool hasFullRights(const QString& spaceId, const QString& userId) {
  backend::DizBackend& backend = backend::DizBackend::instance();
  const std::optional<Json> levels =
      backend.roomStateAccess().readState(spaceId, QStringLiteral("m.room.power_levels"), QString());
  if (levels && levels->is_object()) {
    const auto users = levels->find("users");
    if (users != levels->end() && users->is_object()) {
      const auto level = users->find(toStdString(userId));
      // The level is compared as a double, so 100 and 100.0 both pass, while a level stored as
      // text does not count here.
      if (level != users->end() && level->is_number() && level->get<double>() >= double(kFullRights)) return true;
    }
  }
  const std::optional<QString> own = backend.graph().mirrorService().userId();
  return own && *own == userId && backend.roomsFacade().ownPowerLevel(spaceId) >= kFullRights;
}

}  // namespace

bool RolePermissionService::hasPermission(const QString& spaceId, const QString& userId, const QString& permission) {
  if (hasFullRights(spaceId, userId)) return true;
  const QMap<QString, SpaceRole> roles = spaceRoles(spaceId);
  const QStringList assigned = memberRoleIds(spaceId, userId);
  if (!assigned.isEmpty()) {
    for (const QString& id : assigned) {
      // An assigned id that names no known role is skipped, yet it still keeps the member from the
      // default role below.
      const auto role = roles.constFind(id);
      if (role != roles.cend() && role->permissions.allows(permission)) return true;
    }
    return false;
  }
  const QString fallback = defaultRoleId(spaceId);
  const auto role = roles.constFind(fallback);
  return !fallback.isEmpty() && role != roles.cend() && role->permissions.allows(permission);
}

}  // namespace diz::people
