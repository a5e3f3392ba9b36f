#pragma once

// The two reorder screens of the section menu: the space's sections
// ("/space/:spaceId/section-order") or one section's channels
// ("/space/:spaceId/channel-order/:sectionId"), moved into a new order and saved.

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
  // {"id", "name"} in the current order.
  Q_PROPERTY(QVariantList items READ items NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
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
  QString title() const;
  QVariantMap texts() const;
  QStringList itemIds() const;

  Q_INVOKABLE void move(int from, int to);
  Q_INVOKABLE void save();

 signals:
  void changed();
  void saved();
  void finished();

 private:
  void reload();

  QPointer<SpaceRailState> m_state;
  QString m_spaceId;
  QString m_sectionId;
  QList<QPair<QString, QString>> m_items;
  bool m_busy = false;
};

}  // namespace diz::spacenav
