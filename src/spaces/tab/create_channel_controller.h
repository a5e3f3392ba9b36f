#pragma once

// The screen "/space/:spaceId/create-channel": a new channel of the route's space in a chosen
// section (or one made on the spot), optionally private, encrypted or seen only by chosen roles.

#include "backend/base/lifetime_token.h"
#include "spaces/space_structure.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace diz::spacenav {

class SpaceRailState;

class CreateChannelController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(bool isPrivate READ isPrivate WRITE setPrivate NOTIFY changed)
  Q_PROPERTY(bool encrypted READ encrypted WRITE setEncrypted NOTIFY changed)
  Q_PROPERTY(bool restrictAccess READ restrictAccess WRITE setRestrictAccess NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QString selectedSection READ selectedSection NOTIFY changed)
  // {"id", "name"} of the visible sections, then {"id": "__new__", "name": "Bereich erstellen"}.
  Q_PROPERTY(QVariantList sectionChoices READ sectionChoices NOTIFY changed)
  // The selected entry's index in sectionChoices; -1: none.
  Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY changed)
  // {"id", "name", "color", "selected"}, highest position first.
  Q_PROPERTY(QVariantList roles READ roles NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  static inline const QString kNewSection = QStringLiteral("__new__");

  explicit CreateChannelController(QObject* parent = nullptr);
  CreateChannelController(SpaceRailState* state, QObject* parent);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString name() const { return m_name; }
  void setName(const QString& name);
  bool isPrivate() const { return m_private; }
  void setPrivate(bool on);
  bool encrypted() const { return m_encrypted; }
  void setEncrypted(bool on);
  bool restrictAccess() const { return m_restrict; }
  void setRestrictAccess(bool on);
  bool busy() const { return m_busy; }
  QString selectedSection() const { return m_selectedSection; }
  QVariantList sectionChoices() const;
  int selectedIndex() const;
  QVariantList roles() const;
  QVariantMap texts() const;

  // A section's id, or "__new__" (the screen then asks for a name).
  Q_INVOKABLE void chooseSection(const QString& sectionId);
  // The new-section dialog's answer: a trimmed, non-empty name adds the section and selects it.
  Q_INVOKABLE void addSection(const QString& name);
  Q_INVOKABLE void toggleRole(const QString& roleId);
  Q_INVOKABLE void create();

  // The access rule the switches and chips give: none unless restricted with a role chosen.
  std::optional<rooms::ChannelAccess> accessRule() const;

 signals:
  void changed();
  // The screen asks for the new section's name.
  void newSectionAsked();
  // Created: the screen closes.
  void created(const QString& channelId);
  // A create that ended (either way).
  void finished();

 private:
  void reload();
  void preselect();

  QPointer<SpaceRailState> m_state;
  QString m_spaceId;
  QString m_name;
  bool m_private = false;
  bool m_encrypted = false;
  bool m_restrict = false;
  bool m_busy = false;
  QString m_selectedSection;
  bool m_preselected = false;
  QMap<QString, rooms::SpaceRole> m_roles;
  QSet<QString> m_selectedRoles;
  backend::LifetimeToken m_lifetime{"CreateChannelController"};
};

}  // namespace diz::spacenav
