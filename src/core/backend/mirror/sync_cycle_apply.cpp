/*
 * Distributes one sync result over the in-memory caches in a fixed order: rooms, state, removals,
 * typing, presence, account data. Nothing here waits, so the steps of one result follow each other
 * without a suspension. Rooms whose cached state changed are passed to a callback, either the
 * stored one or one given for this call.
 */
#include "backend/mirror/sync_cycle_apply.h"

#include "backend/account_data/account_data_cache.h"
#include "backend/base/backend_models.h"
#include "backend/mirror/room_mirror.h"
#include "backend/presence/presence_cache.h"
#include "backend/state/state_cache.h"
#include "backend/state/state_event_conversion.h"

namespace diz::backend {

SyncCycleApply::SyncCycleApply(Targets targets, RoomStateStored onRoomStateStored)
    : m_targets(targets), m_onRoomStateStored(std::move(onRoomStateStored)) {}

void SyncCycleApply::apply(const bridge::SyncResult& result) const {
  // Copied: the function may replace itself while it runs.
  const RoomStateStored stored = m_onRoomStateStored;
  apply(result, stored);
}

void SyncCycleApply::apply(const bridge::SyncResult& result, const RoomStateStored& stored) const {
  QList<DizRoom> rooms;
  rooms.reserve(result.roomSummaries.size());
  for (const bridge::RoomSummary& summary : result.roomSummaries) rooms.append(DizRoom::fromSummary(summary));
  // A complete list replaces the mirror's rooms, so a room missing from it goes. Otherwise the
  // result is a difference: rooms it does not mention stay, and removals have to be named.
  if (result.roomListComplete) {
    m_targets.rooms.replaceRooms(rooms);
  } else {
    m_targets.rooms.upsertRooms(rooms);
    m_targets.rooms.removeRooms(result.removedRoomIds);
  }

  for (const bridge::RoomStateBatch& batch : result.stateBatches) {
    QList<FetchedStateEvent> records;
    records.reserve(batch.events.size());
    for (const bridge::StateEventRecord& event : batch.events) records.append(fetchedStateEventOf(event));
    // Moved in: the cache takes the decoded contents over instead of copying them.
    if (m_targets.state.applyStateEvents(batch.roomId, std::move(records)) && stored) stored(batch.roomId);
  }

  // Runs after the batches, so that state delivered in the same result for a removed room does not
  // stay in the cache.
  for (const QString& roomId : result.removedRoomIds) m_targets.state.forgetRoom(roomId);
  if (!result.removedRoomIds.isEmpty()) m_targets.state.scheduleNotify();
  // Announced last among the removal steps: receivers connected directly find the room's state
  // already forgotten.
  for (const bridge::RoomRemoval& removal : result.removals) {
    emit m_targets.rooms.roomRemoved(RoomRemoval{removal.roomId, removal.membership, removal.senderId});
  }

  for (const bridge::TypingRecord& record : result.typing) m_targets.rooms.setTyping(record.roomId, record.userIds);

  for (const bridge::PresenceRecord& record : result.presence)
    m_targets.presence.put(PresenceEntry::fromRecord(record));

  for (const bridge::AccountDataRecord& record : result.accountData) {
    m_targets.accountData.put(record.type, objectContentOf(record.contentJson));
  }
}

}  // namespace diz::backend
