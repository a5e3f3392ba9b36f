#pragma once

// The screen "/space/:spaceId/channel-access/:channelId": which roles of the space see one
// channel and who writes in it. The form is filled from the channel's rule once both ids are
// known and saved with the moderation's access save; nothing is written before "Speichern".

#include "spaces/space_structure.h"
#include "spaces/tab/space_moderation_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace diz::spacenav {

class ChannelAccessController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString channelId READ channelId WRITE setChannelId NOTIFY changed)
  // The space and the channel are both in the room mirror.
  Q_PROPERTY(bool found READ found NOTIFY changed)
  // {"id", "name"} per role of the space, highest position first.
  Q_PROPERTY(QVariantList roles READ roles NOTIFY changed)
  Q_PROPERTY(bool restricted READ restricted WRITE setRestricted NOTIFY changed)
  Q_PROPERTY(bool onlyNamedRoles READ onlyNamedRoles WRITE setOnlyNamedRoles NOTIFY changed)
  Q_PROPERTY(QStringList allowedRoles READ allowedRoles NOTIFY changed)
  // "all", "admins" or "roles".
  Q_PROPERTY(QString writeMode READ writeMode WRITE setWriteMode NOTIFY changed)
  Q_PROPERTY(QStringList writeRoles READ writeRoles NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // The second line of the "only the named roles" switch, after its position.
  Q_PROPERTY(QString onlyNamedLine READ onlyNamedLine NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit ChannelAccessController(QObject* parent = nullptr);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString channelId() const { return m_channelId; }
  void setChannelId(const QString& channelId);
  bool found() const { return m_found; }
  QVariantList roles() const;
  bool restricted() const { return m_restricted; }
  void setRestricted(bool restricted);
  bool onlyNamedRoles() const { return m_onlyNamed; }
  void setOnlyNamedRoles(bool onlyNamed);
  QStringList allowedRoles() const { return m_allowed; }
  QString writeMode() const { return rooms::writeModeName(m_writeMode); }
  // Any text other than "admins" or "roles" is "all".
  void setWriteMode(const QString& mode);
  QStringList writeRoles() const { return m_writeRoles; }
  bool busy() const { return m_busy; }
  QString onlyNamedLine() const;
  QVariantMap texts() const;

  Q_INVOKABLE void setAllowed(const QString& roleId, bool allowed);
  Q_INVOKABLE void setWriter(const QString& roleId, bool writes);
  // The rule the form stands for: write roles only in the mode "roles".
  rooms::ChannelAccess accessOfForm() const;
  // Writes the rule; "Rolle gespeichert" and `saved` on success, the error's text otherwise.
  Q_INVOKABLE void save();

 signals:
  void changed();
  void saved();

 private:
  void reload();

  QString m_spaceId;
  QString m_channelId;
  bool m_found = false;
  QList<rooms::SpaceRole> m_roles;
  bool m_restricted = false;
  bool m_onlyNamed = false;
  QStringList m_allowed;
  rooms::ChannelWriteMode m_writeMode = rooms::ChannelWriteMode::all;
  QStringList m_writeRoles;
  bool m_busy = false;
  SpaceModerationController m_moderation;
};

}  // namespace diz::spacenav
