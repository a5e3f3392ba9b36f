#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>

class QJSEngine;
class QQmlEngine;

namespace diz::keys {

// Whether the account's key backup exists but is not open on this device, as the session's
// backup check found it; the locked-data banners follow it. One per process, fed by the start.
class KeyBackupStatus : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON
  Q_PROPERTY(bool lockedOnDevice READ lockedOnDevice NOTIFY changed)
  // A native device session is known and the session has synced.
  Q_PROPERTY(bool sessionReady READ sessionReady NOTIFY changed)

 public:
  // Not default-constructible, so that QML takes the process's one through create() instead of
  // making one of its own.
  explicit KeyBackupStatus(QObject* parent) : QObject(parent) {}

  static KeyBackupStatus& instance();
  static KeyBackupStatus* create(QQmlEngine* engine, QJSEngine* script);

  bool lockedOnDevice() const { return m_lockedOnDevice; }
  void setLockedOnDevice(bool locked);
  bool sessionReady() const { return m_sessionReady; }
  void setSessionReady(bool ready);

 signals:
  void changed();

 private:
  bool m_lockedOnDevice = false;
  bool m_sessionReady = false;
};

}  // namespace diz::keys
