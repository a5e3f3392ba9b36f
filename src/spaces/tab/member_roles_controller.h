#pragma once

// The screen "/space/:spaceId/member-roles": every member of the space with the roles assigned
// to them, and the sheet that gives and takes roles under the rank rule.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace diz::spacenav {

class MemberRolesController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  // The page's state, the first that applies: "notFound" (the space is not in the room mirror),
  // "loading" and "list" for a member who may manage roles, else "noPermission".
  Q_PROPERTY(QString pageState READ pageState NOTIFY changed)
  // {"userId", "name", "avatarUrl", "roles": [{"name", "color"}]}.
  Q_PROPERTY(QVariantList members READ members NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit MemberRolesController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool loading() const { return m_loading; }
  QString pageState() const;
  // Own power level in the space above 98, or a role of the own account grants "manageRoles".
  bool canManageRoles() const;
  QVariantList members() const;
  QVariantMap texts() const;

  Q_INVOKABLE void loadMembers();
  // The sheet's rows for the member: {"id", "name", "checked", "enabled"}, highest first.
  Q_INVOKABLE QVariantList sheetRoles(const QString& userId) const;
  Q_INVOKABLE void setRole(const QString& userId, const QString& roleId, bool on);

 signals:
  void changed();
  void roleChanged();

 private:
  // What opening the screen starts: the ranks the checked roles imply, then the channels.
  void reconcile();

  QString m_spaceId;
  // Set from the start: the first load has not finished.
  bool m_loading = true;
  QList<QPair<QString, QString>> m_members;
  QHash<QString, QString> m_avatars;
};

}  // namespace diz::spacenav
