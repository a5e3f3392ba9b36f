#pragma once

// The waits for the mirror's first room list: the start's, after the store opened, and the one
// account services make before they read rooms.

#include "backend/base/backend_clock.h"

#include <QCoroTask>

#include <chrono>
#include <functional>

namespace diz::backend {

class RoomMirror;

inline constexpr std::chrono::milliseconds kFirstSyncWait{20000};

// True once `rooms` holds a room list (at once when it already does), false when `limit` passed
// on `clock` first.
QCoro::Task<bool> waitForRoomList(RoomMirror& rooms, Clock clock, std::chrono::milliseconds limit);

// Returns at once when the room list is there or no store is open (`hasMirrorHandle`); else waits
// for the list at most 20 s, and a wait that runs out is logged ("erster Abgleich blieb aus"):
// the fallback path has nothing to wait for.
QCoro::Task<void> awaitFirstSync(RoomMirror& rooms, std::function<bool()> hasMirrorHandle, Clock clock);

}  // namespace diz::backend
