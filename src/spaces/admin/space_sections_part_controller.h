#pragma once

// The sections part of a space's settings page: the heading with the number of sections the own
// user sees, and for editors creating a section and each section's menu (renaming, access,
// deletion). Below each section its channels stand in the channel rows of the channels part.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace diz::spacenav {

class SpaceRailState;

class SpaceSectionsPartController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  // The page's condition: the own user may edit the space.
  Q_PROPERTY(bool editor READ editor WRITE setEditor NOTIFY changed)
  // "Bereiche (n)".
  Q_PROPERTY(QString heading READ heading NOTIFY changed)
  // {"id", "name", "count"} per visible section, "count" as "n Channels".
  Q_PROPERTY(QVariantList sections READ sections NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SpaceSectionsPartController(QObject* parent = nullptr);
  SpaceSectionsPartController(SpaceRailState* state, QObject* parent);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool editor() const { return m_editor; }
  void setEditor(bool editor);
  QString heading() const;
  QVariantList sections() const;
  QVariantMap texts() const;

  // {"id", "label", "danger"} for "edit", "access" and "delete".
  Q_INVOKABLE QVariantList menuEntries() const;
  // A trimmed, non-empty name makes an open section; blanks do nothing.
  Q_INVOKABLE void createSection(const QString& name);
  // A trimmed, non-empty name renames the section; order, restriction and roles stay.
  Q_INVOKABLE void editSection(const QString& sectionId, const QString& name);
  // After the confirmation: the section goes at once, its channels show without one.
  Q_INVOKABLE void deleteSection(const QString& sectionId);
  Q_INVOKABLE void openAccess(const QString& sectionId);

 signals:
  void changed();

 private:
  bool opened() const;

  QPointer<SpaceRailState> m_state;
  QString m_spaceId;
  bool m_editor = false;
};

}  // namespace diz::spacenav
