#include "backend/mirror/first_sync_wait.h"

#include "backend/base/one_shot.h"
#include "backend/mirror/room_mirror.h"
#include "log/dev_log.h"

#include <memory>

namespace diz::backend {

QCoro::Task<bool> waitForRoomList(RoomMirror& rooms, Clock clock, std::chrono::milliseconds limit) {
  if (rooms.isLoaded()) co_return true;
  const auto loaded = std::make_shared<OneShot>();
  // The shot is the context: a mirror that goes ends the connection, the wait ends by the clock.
  QObject::connect(&rooms, &RoomMirror::changed, loaded.get(), [&rooms, shot = loaded.get()] {
    if (rooms.isLoaded()) shot->complete();
  });
  const bool inTime = co_await OneShot::wait(loaded, std::move(clock), limit);
  co_return inTime;
}

QCoro::Task<void> awaitFirstSync(RoomMirror& rooms, std::function<bool()> hasMirrorHandle, Clock clock) {
  if (rooms.isLoaded()) co_return;
  if (!hasMirrorHandle || !hasMirrorHandle()) co_return;
  // Awaited on a line of its own: g++ 12 mishandles a co_await inside a condition.
  const bool inTime = co_await waitForRoomList(rooms, std::move(clock), kFirstSyncWait);
  if (!inTime) log::devLog(QStringLiteral("Spiegel"), QStringLiteral("erster Abgleich blieb aus, warte über das SDK"));
}

}  // namespace diz::backend
