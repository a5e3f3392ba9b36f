/*
 * Holds two flags in one process-wide object and announces either through one shared signal, sent
 * only on a real change.
 */
#include "keys/key_backup_status.h"

#include <QJSEngine>

namespace diz::keys {

KeyBackupStatus& KeyBackupStatus::instance() {
  // Allocated once and not deleted here, so objects that connect to it need not care about
  // destruction order at exit.
  static KeyBackupStatus* status = new KeyBackupStatus(nullptr);
  return *status;
}

KeyBackupStatus* KeyBackupStatus::create(QQmlEngine*, QJSEngine*) {
  KeyBackupStatus* status = &instance();
  // The process keeps it; no engine deletes it.
  QJSEngine::setObjectOwnership(status, QJSEngine::CppOwnership);
  return status;
}

void KeyBackupStatus::setLockedOnDevice(bool locked) {
  if (locked == m_lockedOnDevice) return;
  m_lockedOnDevice = locked;
  emit changed();
}

void KeyBackupStatus::setSessionReady(bool ready) {
  if (ready == m_sessionReady) return;
  m_sessionReady = ready;
  emit changed();
}

}  // namespace diz::keys

#include "moc_key_backup_status.cpp"  // NOLINT(bugprone-suspicious-include): moc output
