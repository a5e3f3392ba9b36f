#pragma once

// The screen "/space/:spaceId/roles/edit" (query "roleId" for an existing role): a role's name,
// colour and eight permissions, saved under the rank rule.

#include "spaces/space_structure.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace diz::spacenav {

// The position of a new role: 10 in a space without roles; else below the lowest, or above the
// highest when the lowest is below 1; then under the own role's position when it would reach it.
qint64 newRolePosition(const QList<qint64>& positions, const std::optional<qint64>& ownRolePosition);

// Why a save is refused, or none: "Kann keine höhere Rolle bearbeiten" for an edited role at or
// above the own role, "Keine Berechtigung" for a guarded flag the own role lacks. Level 100
// passes.
std::optional<QString> roleSaveRefusal(qint64 ownLevel, const std::optional<rooms::SpaceRole>& ownRole,
                                       const std::optional<rooms::SpaceRole>& edited,
                                       const rooms::RolePermissions& wanted);

class RoleEditorController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString roleId READ roleId WRITE setRoleId NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString colour READ colour WRITE setColour NOTIFY changed)
  Q_PROPERTY(bool editing READ editing NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  // {"key", "label", "description", "on"} in the order of the flags.
  Q_PROPERTY(QVariantList permissions READ permissions NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit RoleEditorController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString roleId() const { return m_roleId; }
  void setRoleId(const QString& roleId);
  QString name() const { return m_name; }
  void setName(const QString& name);
  QString colour() const { return m_colour; }
  void setColour(const QString& colour);
  bool editing() const { return m_existing.has_value(); }
  bool saving() const { return m_saving; }
  QVariantList permissions() const;
  QVariantMap texts() const;
  const rooms::RolePermissions& flags() const { return m_flags; }

  Q_INVOKABLE void setPermission(const QString& key, bool on);
  Q_INVOKABLE void save();

 signals:
  void changed();
  void saved(const QString& roleId);
  void finished();

 private:
  void load();

  QString m_spaceId;
  QString m_roleId;
  QString m_name;
  QString m_colour = QStringLiteral("#7289DA");
  rooms::RolePermissions m_flags;
  std::optional<rooms::SpaceRole> m_existing;
  bool m_found = false;
  bool m_saving = false;
};

}  // namespace diz::spacenav
