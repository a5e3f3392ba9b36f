#pragma once

// Deleting a role of a space: every reference to it goes first (the members' assignments, the
// channels' access rules, the restricted sections), then the role itself. A channel that loses
// its last allowed role stays restricted (closed to all but the administrators), and a section
// with a key of its own keeps its restriction: deleting a role never opens anything.

#include "spaces/space_structure.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

namespace diz::rooms {

struct RoleDeletionPlan {
  // The assignment table without the role; none when no member held it.
  std::optional<MemberRoleTable> assignments;
  // The channels whose rule changes, with the new rule.
  QList<QPair<QString, ChannelAccess>> channels;
  // The sections whose allowed roles change, with the new record.
  QList<SpaceSection> sections;
};

// What the deletion writes, decided from what the space holds now. `hasOwnKey` tells a section
// with a key ring of its own.
RoleDeletionPlan planRoleDeletion(const QString& roleId, const MemberRoleTable& table,
                                  const QList<QPair<QString, ChannelAccess>>& channels,
                                  const QList<SpaceSection>& sections,
                                  const std::function<bool(const QString& sectionId)>& hasOwnKey);

// The plan's writes one after the other, then the role's state emptied. Fails with the first
// failed write; the default role is refused with "Standard-Rolle kann nicht gelöscht werden".
QCoro::Task<void> deleteRole(QString spaceId, QString roleId);

// "Standard-Rolle kann nicht gelöscht werden" in the current language.
QString defaultRoleUndeletableText();

}  // namespace diz::rooms
