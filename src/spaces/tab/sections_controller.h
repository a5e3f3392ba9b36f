#pragma once

// The screen "/space/:spaceId/sections" ("Bereiche verwalten"): the open space's sections the
// own user sees, and for a manager (own level 50 or more) creating, renaming, reordering,
// configuring and wiping them.

#include "spaces/section_wipe.h"
#include "spaces/space_structure.h"

#include "backend/base/backend_models.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace diz::spacenav {

class SpaceRailState;

// What the new-section sheet yields: the trimmed name, restricted only when the switch is on and
// at least one role was chosen, and the chosen roles in their order (also with the switch off).
struct SectionDraft {
  QString name;
  bool restricted = false;
  QStringList allowedRoles;
  bool operator==(const SectionDraft&) const = default;
};
// None for a blank name.
std::optional<SectionDraft> sectionDraftOf(const QString& name, bool restrictSwitch, const QStringList& chosenRoles);

// The snack bar after a wipe: the counts when nothing failed, else the request to try again.
QString wipeReportText(const rooms::WipeReport& report);

class SectionsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool manages READ manages NOTIFY changed)
  // A manager with at least two sections listed.
  Q_PROPERTY(bool canReorder READ canReorder NOTIFY changed)
  // {"id", "name", "restricted"} in the open space's order.
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  // {"id", "name"} of the space's roles, highest position first (the new-section sheet).
  Q_PROPERTY(QVariantList roles READ roles NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SectionsController(QObject* parent = nullptr);
  SectionsController(SpaceRailState* state, QObject* parent);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool manages() const;
  bool canReorder() const;
  QVariantList sections() const;
  QVariantList roles() const;
  QVariantMap texts() const;
  QList<rooms::SpaceSection> listedSections() const;

  // A manager's row menu: {"id", "label", "danger"} for "edit", "access" and "delete".
  Q_INVOKABLE QVariantList menuEntries() const;
  Q_INVOKABLE QString sectionName(const QString& sectionId) const;
  // The channels filed under the section, as the space's channel sections name them.
  Q_INVOKABLE QStringList channelsOf(const QString& sectionId) const;
  // A trimmed, non-empty name replaces the section's.
  Q_INVOKABLE void rename(const QString& sectionId, const QString& name);
  // The new-section sheet's answer (`sectionDraftOf`): a trimmed, non-empty name adds the section
  // to the open space, then "Bereich erstellt".
  Q_INVOKABLE void createSection(const QString& name, bool restricted, const QStringList& roleIds);
  Q_INVOKABLE void openAccess(const QString& sectionId);
  Q_INVOKABLE void openReorder();
  // After the confirmed deletion dialog: the section's channels wiped, its key destroyed, its
  // record removed; the sections read again and the result shown.
  Q_INVOKABLE void wipe(const QString& sectionId);

 signals:
  void changed();
  // A wipe ended, with the text shown.
  void wiped(const QString& text);

 private:
  void push(const QString& target);

  QPointer<SpaceRailState> m_state;
  QString m_spaceId;
  std::optional<backend::DizRoom> m_space;
};

}  // namespace diz::spacenav
