#pragma once

// What the native store already holds, put into the in-memory mirror and caches at opening,
// before the network answers: rooms and own read markers, account data, the whole-room state
// snapshots and the stored state of chosen types. Each block logs its own notes; a failure is
// passed to the caller, which logs it and goes on with the next block.

#include "bridge/native_handle.h"

#include <QCoroTask>
#include <QStringList>

namespace diz::backend {

class AccountDataCache;
class RoomMirror;
class StateCache;

class MirrorWarmStart {
 public:
  // Rooms (operation 61) and read markers (52, a failure of which counts as none); true when
  // rooms were put.
  static QCoro::Task<bool> roomsAndMarkers(bridge::DizSpiegel handle, RoomMirror& rooms);
  // Operation 48 per type, one after the other; a type that fails is logged and skipped.
  static QCoro::Task<void> accountData(bridge::DizSpiegel handle, AccountDataCache& cache, QStringList types);
  // Operation 109 into StateCache::replaceRoomState, members kept.
  static QCoro::Task<void> snapshots(bridge::DizSpiegel handle, StateCache& cache);

  struct TypeFill {
    int rooms = 0;
    // (room, type) pairs put.
    int pairs = 0;
  };
  // Operation 113 for the types, put per room and type. Content that is not JSON fails it.
  static QCoro::Task<TypeFill> stateOfTypes(bridge::DizSpiegel handle, StateCache& cache, QStringList types);
};

}  // namespace diz::backend
