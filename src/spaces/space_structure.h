#pragma once

// The structure of a space as its room state holds it: sections, channel sections, roles, the
// default role, member roles and channel access rules, read from cached state (own pending
// writes included). Each reader fails with the backend's state error when none is installed.
// A malformed entry is skipped with a log line, so one bad event never hides a whole space.

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::rooms {

// One "com.diz.section" entry of a space.
struct SpaceSection {
  QString id;
  QString name;
  qint64 order = 0;
  bool isRestricted = false;
  QStringList allowedRoles;

  // None for an empty state key, empty content, a missing or null "name", or a value of the
  // wrong type.
  static std::optional<SpaceSection> fromState(const QString& stateKey, const Json& content);
  // "name", "order", "is_restricted", "allowed_roles", all four always.
  Json toJson() const;
  // A copy with the given values replaced; the id stays.
  SpaceSection copyWith(std::optional<QString> newName, std::optional<qint64> newOrder = std::nullopt,
                        std::optional<bool> restricted = std::nullopt,
                        std::optional<QStringList> roles = std::nullopt) const;
  bool operator==(const SpaceSection&) const = default;
};

struct RolePermissions {
  bool manageRoles = false;
  bool manageChannels = false;
  bool kickMembers = false;
  bool banMembers = false;
  bool inviteMembers = false;
  bool manageSpace = false;
  bool managePlugins = false;
  bool manageNotes = false;

  // A missing or null flag is false; a flag of another type makes the whole set none.
  static std::optional<RolePermissions> fromJson(const Json& value);
  // The eight flags under their names, in their order.
  Json toJson() const;
  // The flag of that name; any other name reads false.
  bool allows(const QString& permission) const;
  bool operator==(const RolePermissions&) const = default;
};

// One "com.diz.role" entry of a space.
struct SpaceRole {
  QString id;
  QString name;
  QString color = QStringLiteral("#7289DA");
  qint64 position = 0;
  RolePermissions permissions;

  static std::optional<SpaceRole> fromState(const QString& stateKey, const Json& content);
  // "name", "color", "position", "permissions".
  Json toJson() const;
  bool operator==(const SpaceRole&) const = default;
};

enum class ChannelWriteMode { all, admins, roles };
// "all", "admins" or "roles".
QString writeModeName(ChannelWriteMode mode);

// Who may see and post in a channel ("com.diz.channel_access"); the default is open to all.
struct ChannelAccess {
  QStringList allowedRoles;
  bool isRestricted = false;
  ChannelWriteMode writeMode = ChannelWriteMode::all;
  QStringList writeAllowedRoles;
  bool nurGenannteRollen = false;

  // A bool of the wrong type counts as false, a list of the wrong type as empty.
  static ChannelAccess fromJson(const Json& content);
  // "allowedRoles", "isRestricted", "writeMode", "writeAllowedRoles", "nurGenannteRollen".
  Json toJson() const;
  bool operator==(const ChannelAccess&) const = default;
};

using MemberRoleTable = QMap<QString, QStringList>;
using ChannelSectionMap = QMap<QString, SpaceSection>;

// Sections with a state key and a name, ascending by order.
QList<SpaceSection> cachedSections(const QString& spaceId);
// The space's entry for the channel, else the channel's own; none without a non-empty id.
std::optional<QString> sectionIdOfChannel(const QString& spaceId, const QString& channelId);
std::optional<SpaceSection> sectionOfChannel(const QString& spaceId, const QString& channelId);
// Channel id → its known section; the space's entries win over the channels' own.
ChannelSectionMap channelSections(const QString& spaceId);

QMap<QString, SpaceRole> spaceRoles(const QString& spaceId);
// Empty text: the space has no default role.
QString defaultRoleId(const QString& spaceId);
// Who may hand out which role in a space, as its state says: the power levels (none while they
// are unreadable), the creator and the roles.
struct RoleAuthority {
  std::optional<Json> powerLevels;
  QString creatorId;
  QMap<QString, SpaceRole> roles;

  // The user's level: his "users" entry, else "users_default", else 0.
  qint64 levelOf(const QString& userId) const;
  // The creator (known from the room's creation even while the levels are unreadable), or a
  // member at 100 or more.
  bool isOwner(const QString& userId) const;
  // Whether a role entry (user, role) written by `sender` counts: the owner gives every role;
  // a member at 99 or more (an admin) gives the roles whose rank lies below his own, and keeps
  // a role of his own rank only for a member the server already holds at that rank; nobody
  // else gives any role, not even to himself.
  bool mayGive(const QString& sender, const QString& userId, const QString& roleId) const;
};
// The space's authority read from its state and the mirror.
RoleAuthority roleAuthorityOf(const QString& spaceId);
// The member-roles entries with their senders, each (user, role) kept only when its sender may
// give it (RoleAuthority::mayGive); the central table wins over the per-user entries for the
// users it names with any role that counts. Unreadable power levels: only the creator's count.
MemberRoleTable checkedMemberRoles(const backend::StateSenderMap& entries, const RoleAuthority& authority);
// Whether the central table counts whole: its sender is the owner or an admin whose every entry
// counts. A table that does not (written by someone below) must not make anyone lose a channel.
bool centralTableTrusted(const backend::StateSenderMap& entries, const RoleAuthority& authority);
// The one table every rule of the space reads: the checked table of the space's state.
MemberRoleTable memberRoleAssignments(const QString& spaceId);
// The user's assigned role ids; empty when the table has none.
QStringList memberRoleIds(const QString& spaceId, const QString& userId);
// The user's assigned roles (from `table` when it holds the user) with the default role added.
QStringList rolesOfUser(const QString& spaceId, const QString& userId,
                        const std::optional<MemberRoleTable>& table = std::nullopt);

ChannelAccess channelAccessOf(const QString& channelId);
// State keys of the space's "m.space.child" entries with content.
QStringList spaceChildIds(const QString& spaceId);
// Some joined, mirrored space lists the room as a child with content.
bool isInJoinedSpace(const QString& roomId);

}  // namespace diz::rooms
