#pragma once

#include "backend/state/fetched_state_event.h"
#include "bridge/records.h"

#include <QString>

#include <functional>

namespace diz::backend {

class AccountDataCache;
class PresenceCache;
class RoomMirror;
class StateCache;

// Turns one sync cycle's result into the in-memory picture of the account: rooms into the
// mirror, state into the state cache, presence and global account data into their caches.
// Synchronous; the caches announce their own changes (coalesced, or only real ones).
class SyncCycleApply {
 public:
  struct Targets {
    RoomMirror& rooms;
    StateCache& state;
    AccountDataCache& accountData;
    PresenceCache& presence;
  };
  // Called with each room whose cached state a cycle changed (the snapshot writer schedules it).
  using RoomStateStored = std::function<void(const QString& roomId)>;

  explicit SyncCycleApply(Targets targets, RoomStateStored onRoomStateStored = {});

  void setOnRoomStateStored(RoomStateStored onRoomStateStored) { m_onRoomStateStored = std::move(onRoomStateStored); }

  void apply(const bridge::SyncResult& result) const;
  // The same with another function for the rooms whose state changed (a loop brings its own;
  // an empty one schedules nothing).
  void apply(const bridge::SyncResult& result, const RoomStateStored& onRoomStateStored) const;

 private:
  Targets m_targets;
  RoomStateStored m_onRoomStateStored;
};

}  // namespace diz::backend
