#pragma once

// The screen "/space/:spaceId/roles": the space's roles for those who may manage them, highest
// position first, each with its member count; leads to the role editor and deletes roles.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace diz::spacenav {

class RolesController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool spaceFound READ spaceFound NOTIFY changed)
  Q_PROPERTY(bool canManageRoles READ canManageRoles NOTIFY changed)
  // {"id", "name", "color", "isDefault", "members"}.
  Q_PROPERTY(QVariantList roles READ roles NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit RolesController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool spaceFound() const { return m_found; }
  bool canManageRoles() const;
  QVariantList roles() const;
  QVariantMap texts() const;
  int memberCountOf(const QString& roleId) const;

  Q_INVOKABLE void refresh();
  Q_INVOKABLE void openEditor(const QString& roleId);
  // False for the default role, whose notice is shown instead of the question.
  Q_INVOKABLE bool mayDelete(const QString& roleId);
  Q_INVOKABLE void deleteRole(const QString& roleId);

 signals:
  void changed();
  void deleted();
  void finished();

 private:
  QString m_spaceId;
  bool m_found = false;
  QVariantList m_roles;
  QString m_defaultRole;
};

}  // namespace diz::spacenav
