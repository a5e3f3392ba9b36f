#pragma once

// A room-key service whose requests the tests see, hold and fail.

#include "backend/base/one_shot.h"
#include "backend/services/room_key_service.h"
#include "base/diz_error.h"

#include <QCoroSignal>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::chat::testing {

class FakeRoomKeys : public backend::RoomKeyService {
 public:
  // Rooms asked, in order, and when (by the clock the test hands in).
  QStringList requestedRooms;
  QList<QDateTime> requestedAt;
  QStringList preparedRooms;
  std::function<QDateTime()> now = [] { return QDateTime(); };
  // While set, a request waits for it.
  std::shared_ptr<backend::OneShot> gate;
  std::optional<QString> failWith;

  QCoro::Task<backend::MissingKeysResult> requestMissingKeys(QString roomId) override {
    requestedRooms.append(roomId);
    requestedAt.append(now());
    const std::shared_ptr<backend::OneShot> wait = gate;
    if (wait && !wait->isDone()) co_await qCoro(wait.get(), &backend::OneShot::done);
    if (failWith) throw DizError(*failWith);
    co_return backend::MissingKeysResult{1, 0};
  }
  QCoro::Task<void> describeUndecryptable(QString) override { co_return; }
  QCoro::Task<void> prepareRoom(QString roomId) override {
    preparedRooms.append(roomId);
    co_return;
  }
};

}  // namespace diz::chat::testing
