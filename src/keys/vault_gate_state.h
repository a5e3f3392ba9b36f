#pragma once

#include "backend/base/lifetime_token.h"
#include "backend/mirror/room_change.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <optional>

namespace diz::keys {

// The state of a gate in front of a screen body whose data lie behind a protected section's key
// ring: the body shows while the ring is open here (every touch keeps it open), else a locked
// view whose text says why and whose button asks the device owner to open the ring. The ring is
// found in the installed backend when the room id is set, and again when the room's or its
// space's state that places it in a section arrives later (a state fill that lands, a sync); a
// room without one shows its body.
class VaultGateState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString roomId READ roomId WRITE setRoomId NOTIFY changed)
  Q_PROPERTY(QString ringId READ ringIdText NOTIFY changed)
  Q_PROPERTY(bool open READ isOpen NOTIFY changed)
  Q_PROPERTY(bool busy READ isBusy NOTIFY changed)
  Q_PROPERTY(bool failed READ hasFailed NOTIFY changed)
  // The last run found that this device keeps no key under an owner check.
  Q_PROPERTY(bool deviceCannotCheck READ deviceCannotCheck NOTIFY changed)
  Q_PROPERTY(bool roleMatches READ roleMatches NOTIFY changed)
  // The key backup exists but is not open on this device.
  Q_PROPERTY(bool backupLocked READ backupLocked NOTIFY changed)
  Q_PROPERTY(QString explanation READ explanation NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString unlockLabel READ unlockLabel NOTIFY changed)
  Q_PROPERTY(QString backupLabel READ backupLabel NOTIFY changed)

 public:
  explicit VaultGateState(QObject* parent = nullptr);
  ~VaultGateState() override;

  QString roomId() const { return m_roomId; }
  // Starts the gate for the room: finds its ring, shows the body when it is open (restarting its
  // long timer), else runs one unlock right after the current frame.
  void setRoomId(const QString& roomId);
  const std::optional<QString>& ringId() const { return m_ringId; }
  QString ringIdText() const { return m_ringId.value_or(QString()); }
  bool isOpen() const { return m_open; }
  bool isBusy() const { return m_busy; }
  bool hasFailed() const { return m_failed; }
  bool deviceCannotCheck() const { return m_deviceCanCheck == false; }
  bool roleMatches() const { return m_roleMatches; }
  bool backupLocked() const;
  QString explanation() const;
  static QString title();
  static QString unlockLabel();
  static QString backupLabel();

  // "Entsperren": asks the device owner to open the ring; ignored while a run is busy.
  Q_INVOKABLE void unlock();
  QCoro::Task<void> runUnlock();
  // A touch on the shown body: the ring stays open for the long period again.
  Q_INVOKABLE void touch();
  // The app's lifecycle: back in front the ring gets the long period and is looked at again, any
  // other state the short one.
  void onApplicationState(Qt::ApplicationState state);
  // The ring store announced a change: a ring that closed takes the body away. A ring opened
  // elsewhere waits for the next unlock.
  void onRingChanged();
  // State of the room or of a space it lies in changed: when the room's ring is another now, the
  // gate follows it (a ring not open here locks the body and asks the owner, once per gate).
  void onRoomChanged(const diz::backend::RoomChange& change);

  // Whether the user holds a role the ring's section admits (true when it is no section, the
  // section is unknown or there is no own user).
  static bool hasMatchingRole(const QString& ringId);

 signals:
  void changed();

 private:
  // The room's ring looked up afresh; the body shows while it is open (its long timer restarted),
  // or while there is none.
  void locateRing();
  // The owner check comes up at once, once, right after the frame that shows the locked view.
  void unlockOnceWhileLocked();

  QString m_roomId;
  std::optional<QString> m_ringId;
  bool m_open = false;
  bool m_busy = false;
  bool m_failed = false;
  std::optional<bool> m_deviceCanCheck;
  bool m_roleMatches = true;
  bool m_autoUnlockDone = false;
  QMetaObject::Connection m_ringConnection;
  QMetaObject::Connection m_stateConnection;
  backend::LifetimeToken m_lifetime{"VaultGateState"};
};

}  // namespace diz::keys
