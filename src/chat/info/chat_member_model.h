#pragma once

#include "backend/base/backend_models.h"

#include <QtQml/qqmlregistration.h>
#include <QAbstractListModel>
#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace diz::chatinfo {

// The members of the chat info screen in the order their load returned them, as rows with the
// name, short id and role label a member row shows.
class ChatMemberModel : public QAbstractListModel {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("the chat info screen's controller holds it")

 public:
  enum Role {
    UserIdRole = Qt::UserRole + 1,
    NameRole,
    ShortIdRole,
    AvatarUrlRole,
    RoleTextRole,
    // "accent", "moderator" or "secondary".
    RoleToneRole,
    InvitedRole,
    VerifiedRole,
  };

  using VerifiedFunction = std::function<bool(const QString& userId)>;

  using QAbstractListModel::QAbstractListModel;

  int rowCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QHash<int, QByteArray> roleNames() const override;

  void setMembers(QList<backend::DizUser> members, VerifiedFunction verified);
  const QList<backend::DizUser>& members() const { return m_members; }
  // The member of a user id; none when he is not listed.
  std::optional<backend::DizUser> member(const QString& userId) const;

  // The name a member row shows: the display name, else the short user name.
  static QString nameOf(const backend::DizUser& member);

 private:
  QList<backend::DizUser> m_members;
  VerifiedFunction m_verified;
};

}  // namespace diz::chatinfo
