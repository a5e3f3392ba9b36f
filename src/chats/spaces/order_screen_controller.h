#pragma once

// The two reorder screens of the section menu: the space's sections
// ("/space/:spaceId/section-order"), saved at once after every drop and put back to the opening
// order when a save fails; or one section's channels ("/space/:spaceId/channel-order/:sectionId"),
// moved into a new order and saved with the button.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

namespace diz::spacenav {

class SpaceRailState;

class OrderScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  // Empty: the sections are ordered; else the channels of that section ("__general__": those
  // without a section).
  Q_PROPERTY(QString sectionId READ sectionId WRITE setSectionId NOTIFY changed)
  // {"id", "name", "restricted"} in the current order.
  Q_PROPERTY(QVariantList items READ items NOTIFY changed)
  // A save runs (the sections: the one started last).
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // The sections: every drop saves, there is no save button.
  Q_PROPERTY(bool savesOnDrop READ savesOnDrop NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit OrderScreenController(QObject* parent = nullptr);
  OrderScreenController(SpaceRailState* state, QObject* parent);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString sectionId() const { return m_sectionId; }
  void setSectionId(const QString& sectionId);
  QVariantList items() const;
  bool busy() const { return m_busy; }
  bool savesOnDrop() const { return m_sectionId.isEmpty(); }
  QString title() const;
  QVariantMap texts() const;
  QStringList itemIds() const;

  // The row at `from` ends at `to`.
  Q_INVOKABLE void move(int from, int to);
  // The row at `oldIndex` dropped before the row at `newIndex` (the list's length: at its end);
  // the sections' new order is saved at once, each drop with the order of its moment.
  Q_INVOKABLE void drop(int oldIndex, int newIndex);
  Q_INVOKABLE void save();

 signals:
  void changed();
  void saved();
  void finished();

 private:
  struct Item {
    QString id;
    QString name;
    bool restricted = false;
  };

  void reload();
  void saveSectionOrder();

  QPointer<SpaceRailState> m_state;
  QString m_spaceId;
  QString m_sectionId;
  QList<Item> m_items;
  // The sections as the screen was opened with them.
  QList<Item> m_opened;
  bool m_busy = false;
};

}  // namespace diz::spacenav
