/*
 * Looks up a user's role ids in the space's assignments.
 */
#include "people/space_roles.h"

namespace diz::people {

QStringList memberRoleIds(const QString& spaceId, const QString& userId) {
  return rooms::memberRoleAssignments(spaceId).value(userId);
}

}  // namespace diz::people
