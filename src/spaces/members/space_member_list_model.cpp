/*
 * Turns a space's loaded members into display rows and keeps them in a list model. The facts about
 * roles, approvals and badges are gathered first, so that building the rows needs lookups in
 * memory and no further read of the space per member. The model then compares new rows with the
 * old ones and announces as little as it can, which lets a view keep its delegates when just some
 * details changed.
 */
#include "spaces/members/space_member_list_model.h"

#include "backend/mirror/mirror_readers.h"
#include "people/rooms/room_names.h"
#include "spaces/role_colour.h"
#include "spaces/space_structure.h"

namespace diz::spacenav {

// The approved ids are read only when the space asks for approval; otherwise the set stays empty
// and nobody is marked as waiting.
SpaceMemberFacts SpaceMemberFacts::of(const QString& spaceId, std::function<bool(const QString& userId)> verified) {
  SpaceMemberFacts facts;
  const QMap<QString, rooms::SpaceRole> roles = rooms::spaceRoles(spaceId);
  for (auto it = roles.cbegin(); it != roles.cend(); ++it) {
    facts.roles.insert(it.key(), QVariantMap{{QStringLiteral("name"), it->name},
                                             {QStringLiteral("color"), rooms::parseRoleColor(it->color)}});
  }
  facts.assignments = rooms::memberRoleAssignments(spaceId);
  facts.approvalRequired = backend::requiresInviteApproval(spaceId);
  if (facts.approvalRequired) facts.approved = backend::approvedMembers(spaceId);
  facts.verified = std::move(verified);
  return facts;
}

QList<SpaceMemberRow> buildMemberRows(const QList<backend::DizUser>& members, const SpaceMemberFacts& facts) {
  QList<SpaceMemberRow> rows;
  rows.reserve(members.size());
  for (const backend::DizUser& member : members) {
    SpaceMemberRow row;
    row.userId = member.userId;
    row.shortId = rooms::shortUserId(member.userId);
    // The trimmed text is used for the test alone: a name of blanks falls back to the short id, so
    // "@anna" becomes "anna", while a real name keeps its spaces as written.
    if (member.displayName && !member.displayName->trimmed().isEmpty()) {
      row.name = *member.displayName;
    } else {
      // The short name is the short id without its "@" (rooms::shortUserName), made once here.
      row.name = row.shortId.startsWith(QLatin1Char('@')) ? row.shortId.mid(1) : row.shortId;
    }
    if (member.avatarUrl) row.avatarUrl = member.avatarUrl->toString();
    // An empty function counts as no badge, and calling it would throw, so it is tested first.
    row.verified = facts.verified && facts.verified(member.userId);
    const auto assigned = facts.assignments.constFind(member.userId);
    if (assigned != facts.assignments.cend()) {
      for (const QString& roleId : *assigned) {
        const auto role = facts.roles.constFind(roleId);
        // Ids without a role definition are skipped.
        if (role != facts.roles.cend()) row.roles.append(*role);
      }
    }
    // Rank 50 and above needs no approval. With approval required, an unlisted member at level 0
    // waits, and one at level 50 doesn't.
    row.waiting = facts.approvalRequired && member.powerLevel < 50 && !facts.approved.contains(member.userId);
    rows.append(std::move(row));
  }
  return rows;
}

SpaceMemberListModel::SpaceMemberListModel(QObject* parent) : QAbstractListModel(parent) {}

int SpaceMemberListModel::rowCount(const QModelIndex& parent) const {
  // A flat list: a valid parent is a row, and rows have no children.
  return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant SpaceMemberListModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= m_rows.size()) return {};
  const SpaceMemberRow& row = m_rows.at(index.row());
  switch (role) {
    case UserIdRole: return row.userId;
    case NameRole: return row.name;
    case ShortIdRole: return row.shortId;
    case AvatarUrlRole: return row.avatarUrl;
    case VerifiedRole: return row.verified;
    case RolesRole: return row.roles;
    case WaitingRole: return row.waiting;
    default: return {};
  }
}

QHash<int, QByteArray> SpaceMemberListModel::roleNames() const {
  return {{UserIdRole, "userId"},     {NameRole, "name"},   {ShortIdRole, "shortId"}, {AvatarUrlRole, "avatarUrl"},
          {VerifiedRole, "verified"}, {RolesRole, "roles"}, {WaitingRole, "waiting"}};
}

void SpaceMemberListModel::setRows(QList<SpaceMemberRow> rows) {
  // A difference in size settles it at once and also keeps the loop's index within both lists.
  bool sameUsers = rows.size() == m_rows.size();
  for (qsizetype i = 0; sameUsers && i < rows.size(); ++i) sameUsers = rows.at(i).userId == m_rows.at(i).userId;
  // Users who came, left or changed places call for a full reset. countChanged() goes out here
  // even if a mere reordering left the number the same.
  if (!sameUsers) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    emit countChanged();
    return;
  }
  for (qsizetype i = 0; i < rows.size(); ++i) {
    // Equal rows stay silent. This relies on the defaulted comparison of SpaceMemberRow, so a
    // field added there is covered without a change here.
    if (rows.at(i) == m_rows.at(i)) continue;
    m_rows[i] = std::move(rows[i]);
    emit dataChanged(index(int(i)), index(int(i)));
  }
}

// Works on the rows in place, so a badge answer needs no new read of roles or approvals.
void SpaceMemberListModel::refreshBadges(const std::function<bool(const QString& userId)>& verified) {
  for (qsizetype i = 0; i < m_rows.size(); ++i) {
    const bool now = verified && verified(m_rows.at(i).userId);
    if (now == m_rows.at(i).verified) continue;
    m_rows[i].verified = now;
    // Naming the role lets views update the badge alone and leave the other bindings of the row as
    // they are.
    emit dataChanged(index(int(i)), index(int(i)), {VerifiedRole});
  }
}

}  // namespace diz::spacenav

#include "moc_space_member_list_model.cpp"  // NOLINT(bugprone-suspicious-include): moc output
