#pragma once

// The roles of a space as its state holds them: "com.diz.role" (state key the role id) with a
// name, colour, position and the eight permission flags; "com.diz.role_config" {"default_role"};
// "com.diz.member_roles" (empty state key) mapping each user id to the list of his role ids.
// Read through the installed backend's room state; each fails with the backend's state error
// when none is installed.

#include <QMap>
#include <QString>
#include <QStringList>

namespace diz::people {

struct RolePermissions {
  bool manageRoles = false;
  bool manageChannels = false;
  bool kickMembers = false;
  bool banMembers = false;
  bool inviteMembers = false;
  bool manageSpace = false;
  bool managePlugins = false;
  bool manageNotes = false;

  // The flag of that name; any other name reads false.
  bool allows(const QString& permission) const;
};

struct SpaceRole {
  QString id;
  QString name;
  QString colour = QStringLiteral("#7289DA");
  qint64 position = 0;
  RolePermissions permissions;
};

QMap<QString, SpaceRole> spaceRoles(const QString& spaceId);
// "default_role" of the role config, or an empty text.
QString defaultRoleId(const QString& spaceId);
// The role ids assigned to the member; empty when none.
QStringList memberRoleIds(const QString& spaceId, const QString& userId);
// The assigned ids plus the default role when one is set and not among them.
QStringList rolesOfUser(const QString& spaceId, const QString& userId);

}  // namespace diz::people
