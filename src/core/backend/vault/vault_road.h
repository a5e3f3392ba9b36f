#pragma once

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {

// Where a ring's vault sits on the way of room-state items to the server: the check before a
// write is accepted, all items of a type, decrypted (fetchAll), and one write, encrypted where
// the ring says so. RoomStateAccess and the outbox sender go this way. No ring has its vault
// switched on yet: the composition root fills it from RoomStateApi::fetchAll and
// RoomStateFill::putLocalState and leaves the check empty.
struct VaultRoad {
  // Fails with PluginDataLockedException when the ring is a closed protected section; empty:
  // every write is allowed.
  std::function<void(const QString& roomId, const QString& type, const std::optional<QString>& ringId)>
      checkWriteAllowed;
  std::function<QCoro::Task<StateContentMap>(QString roomId, QString type)> readDecryptedStates;
  std::function<QCoro::Task<void>(QString roomId, QString type, QString stateKey, Json content,
                                  std::optional<QString> ringId)>
      writeEncryptedState;
};

}  // namespace diz::backend
