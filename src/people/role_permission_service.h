#pragma once

#include <QString>

namespace diz::people {

// Who may do what in a space: a power level of 100 there grants everything; otherwise the
// member's roles, or without any the space's default role, carry the flag.
class RolePermissionService {
 public:
  // Fails with the backend's state error when none is installed.
  static bool hasPermission(const QString& spaceId, const QString& userId, const QString& permission);
};

}  // namespace diz::people
