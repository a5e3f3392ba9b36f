/*
 * Serves a loaded member list to QML as flat rows, deriving name, short id, role label and
 * verified mark at each read. setMembers replaces the list and the verified check together, and
 * data works from both.
 */
#include "chat/info/chat_member_model.h"

#include "chat/info/chat_info_texts.h"
#include "chat/info/member_roles.h"
#include "people/rooms/room_names.h"

namespace diz::chatinfo {

namespace {

// The strings are what QML compares against, so they are part of the interface. The switch has no
// default, which lets the compiler warn about a new tone.
QString toneName(RoleTone tone) {
  switch (tone) {
    case RoleTone::accent: return QStringLiteral("accent");
    case RoleTone::moderator: return QStringLiteral("moderator");
    case RoleTone::secondary: break;
  }
  return QStringLiteral("secondary");
}

}  // namespace

int ChatMemberModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_members.size()); }

QVariant ChatMemberModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= m_members.size()) return {};
  const backend::DizUser& member = m_members.at(index.row());
  const RoleLabel label = roleLabelOf(member.powerLevel, member.membership);
  switch (role) {
    case UserIdRole: return member.userId;
    case NameRole: return nameOf(member);
    case ShortIdRole: return rooms::shortUserId(member.userId);
    case AvatarUrlRole: return member.avatarUrl ? member.avatarUrl->toString() : QString();
    // The temporary byte array lives until the full expression ends, so the pointer stays valid
    // throughout the call.
    case RoleTextRole: return chatInfoText(label.textName.toLatin1().constData());
    case RoleToneRole: return toneName(label.tone);
    case InvitedRole: return label.invited;
    // Asked at each read and not stored; without a function, nobody counts as verified.
    case VerifiedRole: return m_verified ? m_verified(member.userId) : false;
    default: return {};
  }
}

QHash<int, QByteArray> ChatMemberModel::roleNames() const {
  return {{UserIdRole, "userId"},       {NameRole, "name"},         {ShortIdRole, "shortId"},
          {AvatarUrlRole, "avatarUrl"}, {RoleTextRole, "roleText"}, {RoleToneRole, "roleTone"},
          {InvitedRole, "invited"},     {VerifiedRole, "verified"}};
}

// Both members change inside the reset, so no view reads new rows with the old check.
void ChatMemberModel::setMembers(QList<backend::DizUser> members, VerifiedFunction verified) {
  beginResetModel();
  m_members = std::move(members);
  m_verified = std::move(verified);
  endResetModel();
}

// Returns a copy, which stays valid after the next setMembers.
std::optional<backend::DizUser> ChatMemberModel::member(const QString& userId) const {
  for (const backend::DizUser& member : m_members) {
    if (member.userId == userId) return member;
  }
  return std::nullopt;
}

// An empty display name counts as none. The invite sheet names its results the same way.
QString ChatMemberModel::nameOf(const backend::DizUser& member) {
  if (member.displayName && !member.displayName->isEmpty()) return *member.displayName;
  return rooms::shortUserName(member.userId);
}

}  // namespace diz::chatinfo

#include "moc_chat_member_model.cpp"  // NOLINT(bugprone-suspicious-include): moc output
