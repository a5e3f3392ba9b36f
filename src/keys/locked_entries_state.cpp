/*
 * Shows one room's count of locked entries from the room vault. setRoomId() moves the subscription
 * to the vault and recounts; later count changes reach recount() directly, and the backup flag is
 * read through from KeyBackupStatus.
 */
#include "keys/locked_entries_state.h"

#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/vault/room_vault.h"
#include "keys/key_backup_status.h"

namespace diz::keys {

LockedEntriesState::LockedEntriesState(QObject* parent) : QObject(parent) {
  connect(&KeyBackupStatus::instance(), &KeyBackupStatus::changed, this, &LockedEntriesState::changed);
}

void LockedEntriesState::setRoomId(const QString& roomId) {
  if (roomId == m_roomId) return;
  m_roomId = roomId;
  // Dropped first, since connecting again without this would run recount() twice for each change.
  QObject::disconnect(m_countsConnection);
  if (backend::DizBackend::isInstalled()) {
    m_countsConnection = connect(&backend::DizBackend::instance().graph().roomVault(),
                                 &backend::RoomVault::lockedEntryCountsChanged, this, &LockedEntriesState::recount);
  }
  recount();
  emit changed();
}

bool LockedEntriesState::backupLocked() const { return KeyBackupStatus::instance().lockedOnDevice(); }

// Without a room, a backend or an entry for the room's ring the count is 0; an unchanged count
// sends no signal.
void LockedEntriesState::recount() {
  int count = 0;
  if (!m_roomId.isEmpty() && backend::DizBackend::isInstalled()) {
    backend::RoomVault& vault = backend::DizBackend::instance().graph().roomVault();
    count = vault.lockedEntryCounts().value(vault.ringIdFor(m_roomId), 0);
  }
  if (count == m_count) return;
  m_count = count;
  emit changed();
}

}  // namespace diz::keys

#include "moc_locked_entries_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
