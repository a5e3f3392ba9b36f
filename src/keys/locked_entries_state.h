#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

namespace diz::keys {

// How many plugin entries of a room stay encrypted on this device: the room vault's count under
// the ring that protects the room (a channel in a space counts under its space's or its
// section's ring), re-read on every change of the counts.
class LockedEntriesState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(int count READ count NOTIFY changed)
  // The key backup exists but is not open on this device.
  Q_PROPERTY(bool backupLocked READ backupLocked NOTIFY changed)

 public:
  explicit LockedEntriesState(QObject* parent = nullptr);

  QString roomId() const { return m_roomId; }
  void setRoomId(const QString& roomId);
  int count() const { return m_count; }
  bool backupLocked() const;

 signals:
  void changed();

 private:
  void recount();

  QString m_roomId;
  int m_count = 0;
  QMetaObject::Connection m_countsConnection;
};

}  // namespace diz::keys
