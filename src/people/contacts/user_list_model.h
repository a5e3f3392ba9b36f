#pragma once

#include "backend/base/backend_models.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>

#include <functional>

namespace diz::contacts {

// People as list rows: the name to show (display name, else the short user name), the short
// user id or "Konto gelöscht" below it, the picture, the row as UserTile takes it and whether
// the person is a contact.
class UserListModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("Made by the screens' controllers")
  Q_PROPERTY(int count READ count NOTIFY countChanged)

 public:
  enum Role {
    UserIdRole = Qt::UserRole + 1,
    NameRole,
    SubtitleRole,
    AvatarUrlRole,
    DeletedRole,
    IsContactRole,
    EntryRole
  };
  using ContactCheck = std::function<bool(const QString& userId)>;

  explicit UserListModel(QObject* parent = nullptr);

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  int count() const { return int(m_users.size()); }
  const QList<backend::DizUser>& users() const { return m_users; }
  void setUsers(QList<backend::DizUser> users);
  // Asked for IsContactRole while a row is drawn; unset: nobody is a contact.
  void setContactCheck(ContactCheck check) { m_isContact = std::move(check); }
  // The contact column of every row again (the contact list changed).
  void refreshContacts();

  Q_INVOKABLE QString userIdAt(int row) const;

  // The name a row shows for the user.
  static QString nameOf(const backend::DizUser& user);

 signals:
  void countChanged();

 private:
  QList<backend::DizUser> m_users;
  ContactCheck m_isContact;
};

}  // namespace diz::contacts
