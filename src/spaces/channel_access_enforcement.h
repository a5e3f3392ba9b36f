#pragma once

// What the server enforces of the structure: each channel's join rule, its power levels for
// posting, and each member's memberships of restricted channels. Runs when an access rule is
// saved, a channel changes section, a section's rule changes or roles change.

#include "spaces/space_structure.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::rooms {

// The join rule a channel gets: "invite", or "restricted" to the space's members.
enum class Beitrittsregel { einladung, spaceMitglieder };
// "Beitrittsregel.einladung" or "Beitrittsregel.spaceMitglieder".
QString beitrittsregelText(Beitrittsregel rule);
// {"join_rule": "invite"}, or {"join_rule": "restricted", "allow": [{"type": "m.room_membership",
// "room_id": space}]}.
Json joinRuleContent(Beitrittsregel rule, const QString& spaceId);
// The same rule: the same "join_rule" and the same "allow" list.
bool sameJoinRule(const std::optional<Json>& current, const Json& wanted);

// Restricted, naming at least one role, and the default role is empty or not among them.
bool lockedAgainstDefaultRole(bool restricted, const QStringList& allowedRoles, const QString& defaultRole);
// A channel is invite-only when its own rule locks against the default role, when it is
// restricted to no role at all (nobody but the top admins sees it), or when its section locks.
Beitrittsregel channelJoinRuleFor(const ChannelAccess& access, const std::optional<SpaceSection>& section,
                                  const QString& defaultRole);

// A power-level users map: user id → level, in the content's order.
using UsersMap = QList<QPair<QString, qint64>>;
// The "users" entries whose level is a number, truncated; none when the content is none.
std::optional<UsersMap> usersMapOf(const std::optional<Json>& powerLevels);
qint64 levelIn(const UsersMap& users, const QString& userId);
Json usersJson(const UsersMap& users);

// The power levels a channel's write mode implies: its "events_default" and its new "users".
struct RolePreset {
  qint64 eventsDefault = 0;
  UsersMap users;
  bool operator==(const RolePreset&) const = default;
};
using ChannelWriteLevels = RolePreset;

// The entries of a "users" object whose value is a number, truncated; empty for anything else.
UsersMap collectNumericLevels(const Json& users);
// The users of a "users" object at 50 or more.
QStringList collectModerators(const Json& users);
// The members holding at least one of the write roles, in the table's order.
QStringList collectRoleWriters(const MemberRoleTable& assignments, const QStringList& writeRoles);
// The current entries at 99 or more and those below the users default (a muted member stays
// muted), then each writer not yet present at 50, then the creator at 100 (replacing his
// entry); events at 0 when everyone writes, else 50.
RolePreset buildWriteModePreset(const QStringList& writers, const UsersMap& current, bool modeIsAll,
                                const std::optional<QString>& creator, qint64 usersDefault = 0);
// The same, as the structure's callers name it.
ChannelWriteLevels channelWriteLevels(const QStringList& writers, const UsersMap& current, bool everyoneWrites,
                                      const std::optional<QString>& owner, qint64 usersDefault = 0);

// The rule saved, then its write levels and its join rule applied.
QCoro::Task<void> writeChannelAccess(QString channelId, ChannelAccess access);
QCoro::Task<void> applyWriteMode(QString channelId, ChannelAccess access,
                                 std::optional<MemberRoleTable> table = std::nullopt);
QCoro::Task<void> applyChannelJoinRule(QString spaceId, QString channelId,
                                       std::optional<ChannelAccess> access = std::nullopt, bool sectionGiven = false,
                                       std::optional<SpaceSection> section = std::nullopt);
// The hook of section changes: the channels' join rules, then every member aligned.
QCoro::Task<void> applySectionToChannels(QString spaceId, QStringList channelIds, std::optional<SpaceSection> section);
// Reads the rules, roles and sections once per walk.
QCoro::Task<void> alignSpaceMembers(QString spaceId, ChannelSectionMap sections);
// The walk's decision alone: each member whose channels need a change, with those channels.
QList<QPair<QString, QStringList>> planSpaceMemberChanges(const QString& spaceId, const ChannelSectionMap& sections);
QCoro::Task<void> alignMemberChannels(QString spaceId, QString userId, MemberRoleTable table,
                                      std::optional<ChannelSectionMap> sections = std::nullopt);
QCoro::Task<void> syncSectionLocks(QString spaceId, ChannelSectionMap sections);

// Whether the space's central member-roles table counts whole (centralTableTrusted): sent (as
// the server reports it, own pending writes as the own user's) by the owner, or by an admin who
// may give every role it names. The walks that take channels away run only then, so a forged
// table, though it counts for nothing, cannot make anyone lose a channel either.
bool memberRolesTrusted(const QString& spaceId);

}  // namespace diz::rooms
