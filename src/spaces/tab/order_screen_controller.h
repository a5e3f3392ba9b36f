#pragma once

// The two reorder screens of the section menu: the space's sections
// ("/space/:spaceId/section-order") or one section's channels
// ("/space/:spaceId/channel-order/:sectionId"). Every drop saves the new order at once; saves run
// one after the other, and a drop during a save waits for it, only the latest waiting order being
// written, so the last order wins. A failed save puts the list back to the opening order.

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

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
  // A save runs or waits.
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  // The sections are ordered (not a section's channels).
  Q_PROPERTY(bool ordersSections READ ordersSections NOTIFY changed)
  // The channels: the name of their section ("Allgemein" for those without one).
  Q_PROPERTY(QString sectionName READ sectionName NOTIFY changed)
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
  bool ordersSections() const { return m_sectionId.isEmpty(); }
  QString sectionName() const;
  QString title() const;
  QVariantMap texts() const;
  QStringList itemIds() const;

  // The row at `oldIndex` dropped before the row at `newIndex` (the list's length: at its end);
  // the new order is saved at once.
  Q_INVOKABLE void drop(int oldIndex, int newIndex);

 signals:
  void changed();
  // The saves ended: the last order written, or a save failed.
  void finished(bool ok);

 private:
  struct Item {
    QString id;
    QString name;
    bool restricted = false;
  };

  void reload();
  void queueSave();

  QPointer<SpaceRailState> m_state;
  QString m_spaceId;
  QString m_sectionId;
  QList<Item> m_items;
  // The sections as the screen was opened with them.
  QList<Item> m_opened;
  // The newest order not yet handed to a save.
  std::optional<QStringList> m_waiting;
  bool m_busy = false;
};

}  // namespace diz::spacenav
