#pragma once

// The screen "/space/:spaceId/section-access/:sectionId" ("Bereichs-Zugriff"): a section's
// restriction to chosen roles and its own key ring. A section that has its own key keeps it and
// stays restricted: both switches are then fixed.

#include "backend/base/backend_models.h"
#include "spaces/space_structure.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace diz::spacenav {

class SpaceRailState;

class SectionAccessController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString sectionId READ sectionId WRITE setSectionId NOTIFY changed)
  // The space's room and the section are known.
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(bool restricted READ restricted WRITE setRestricted NOTIFY changed)
  Q_PROPERTY(bool hasOwnKey READ hasOwnKey NOTIFY changed)
  Q_PROPERTY(bool ownKeyWanted READ ownKeyWanted WRITE setOwnKeyWanted NOTIFY changed)
  // The section's ring still has a key that someone who lost access holds.
  Q_PROPERTY(bool renewalDue READ renewalDue NOTIFY changed)
  Q_PROPERTY(bool saving READ saving NOTIFY changed)
  // {"id", "name", "selected"}, highest position first.
  Q_PROPERTY(QVariantList roles READ roles NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SectionAccessController(QObject* parent = nullptr);
  SectionAccessController(SpaceRailState* state, QObject* parent);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString sectionId() const { return m_sectionId; }
  void setSectionId(const QString& sectionId);
  bool found() const { return m_space.has_value() && m_section.has_value(); }
  bool restricted() const { return m_restricted; }
  void setRestricted(bool on);
  bool hasOwnKey() const { return m_hasOwnKey; }
  bool ownKeyWanted() const { return m_ownKeyWanted; }
  void setOwnKeyWanted(bool on);
  bool renewalDue() const;
  bool saving() const { return m_saving; }
  QVariantList roles() const;
  QVariantMap texts() const;
  QStringList selectedRoleIds() const;

  Q_INVOKABLE void toggleRole(const QString& roleId, bool selected);
  // Checks, saves the section, renews after removed roles, creates the own key when asked,
  // reports and closes.
  Q_INVOKABLE void save();
  // The section's key renewed on this device now.
  Q_INVOKABLE void renewKey();

 signals:
  void changed();
  // Saved: the screen closes.
  void saved();
  // A save or renewal ended (either way).
  void finished();

 private:
  void reload();
  QString ringId() const;

  QPointer<SpaceRailState> m_state;
  QString m_spaceId;
  QString m_sectionId;
  std::optional<backend::DizRoom> m_space;
  std::optional<rooms::SpaceSection> m_section;
  QList<rooms::SpaceRole> m_roles;
  QSet<QString> m_selected;
  bool m_restricted = false;
  bool m_hasOwnKey = false;
  bool m_ownKeyWanted = false;
  bool m_saving = false;
};

}  // namespace diz::spacenav
