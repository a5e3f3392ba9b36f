/*
 * Serves a list of users as rows for QML views. Controllers replace the whole list through
 * setUsers, and views then read each column by role through data, which works out names, subtitles
 * and contact state on every read. The contact state comes from a callback whose changes the model
 * cannot notice, so refreshContacts has to announce them.
 */
#include "people/contacts/user_list_model.h"

#include "elements/user_tile_entry.h"
#include "people/contacts/contacts_texts.h"
#include "people/rooms/room_names.h"

#include <exception>

namespace diz::contacts {

namespace {

// The short forms read the own handle from the installed backend; without one, the local part.
QString shortIdOf(const QString& userId) {
  try {
    return rooms::shortUserId(userId);
  } catch (const std::exception&) {
    return QLatin1Char('@') + rooms::localpartOf(userId);
  }
}

QString shortNameOf(const QString& userId) {
  try {
    return rooms::shortUserName(userId);
  } catch (const std::exception&) {
    return rooms::localpartOf(userId);
  }
}

}  // namespace

UserListModel::UserListModel(QObject* parent) : QAbstractListModel(parent) {}

// The list is flat: a valid parent is a row, and rows have no children.
int UserListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

QString UserListModel::nameOf(const backend::DizUser& user) {
  // An empty display name counts as none.
  if (user.displayName && !user.displayName->isEmpty()) return *user.displayName;
  return shortNameOf(user.userId);
}

QVariant UserListModel::data(const QModelIndex& index, int role) const {
  // Keeps at() within range when an index is invalid or beyond the list.
  if (!index.isValid() || index.row() < 0 || index.row() >= count()) return {};
  const backend::DizUser& user = m_users.at(index.row());
  switch (role) {
    case UserIdRole: return user.userId;
    case NameRole: return nameOf(user);
    case SubtitleRole: return user.accountDeleted ? contactsText(ContactsText::accountDeleted) : shortIdOf(user.userId);
    case AvatarUrlRole: return user.avatarUrl ? user.avatarUrl->toString() : QString();
    case DeletedRole: return user.accountDeleted;
    case IsContactRole: return m_isContact ? m_isContact(user.userId) : false;
    case EntryRole: return elements::userTileEntry(user);
    default: return {};
  }
}

QHash<int, QByteArray> UserListModel::roleNames() const {
  return {{UserIdRole, "userId"},
          {NameRole, "name"},
          {SubtitleRole, "subtitle"},
          {AvatarUrlRole, "avatarUrl"},
          {DeletedRole, "accountDeleted"},
          {IsContactRole, "isContact"},
          {EntryRole, "entry"}};
}

void UserListModel::setUsers(QList<backend::DizUser> users) {
  // Compared before the move replaces the old list. Three people replaced by three others reset
  // the rows without a countChanged.
  const bool countChanges = users.size() != m_users.size();
  beginResetModel();
  m_users = std::move(users);
  endResetModel();
  if (countChanges) emit countChanged();
}

void UserListModel::refreshContacts() {
  // With no rows the last index would be row -1, which is not valid.
  if (m_users.isEmpty()) return;
  emit dataChanged(index(0), index(count() - 1), {IsContactRole});
}

// A row outside the list gives an empty string.
QString UserListModel::userIdAt(int row) const {
  return row >= 0 && row < count() ? m_users.at(row).userId : QString();
}

}  // namespace diz::contacts

#include "moc_user_list_model.cpp"  // NOLINT(bugprone-suspicious-include): moc output
