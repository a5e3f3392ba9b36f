#pragma once

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"
#include "backend/state/state_items.h"

#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {

// Where the vault sits on the way of room-state items between the cache, the server and the
// app: the checks before a write is accepted, the cached reads decrypted, all items of a type
// from the server decrypted (fetchAll), and one write, encrypted where the ring says so.
// RoomStateAccess and the outbox sender go this way. The account graph fills it from its
// RoomVault; an empty read function reads the cache as it is, an empty check allows.
struct VaultRoad {
  using RingId = std::optional<QString>;
  // Fails with PluginDataLockedException when the ring is a closed protected section.
  std::function<void(const QString& roomId, const QString& type, const RingId& ringId)> checkWriteAllowed;
  // Fails with PluginDataLockedException when the item holds data this device cannot read.
  std::function<QCoro::Task<void>(QString roomId, QString type, QString stateKey, RingId ringId)> checkOverwrite;
  std::function<std::optional<Json>(const QString& roomId, const QString& type, const QString& stateKey,
                                    const RingId& ringId)>
      readState;
  std::function<StateContentMap(const QString& roomId, const QString& type, const RingId& ringId)> readStates;
  std::function<StateSenderMap(const QString& roomId, const QString& type)> readStatesWithSender;
  // What readStates would answer as items (with the same ring request, the room's own ring when
  // none is named): the cached items as they are when none is sealed, else the opened ones, each
  // with the version of its cached item; none when the type is not loaded or the vault cannot
  // hand its items on so.
  std::function<std::optional<StateItems>(const QString& roomId, const QString& type, const RingId& ringId)>
      readPlainItems;
  std::function<QCoro::Task<StateContentMap>(QString roomId, QString type)> readDecryptedStates;
  std::function<QCoro::Task<void>(QString roomId, QString type, QString stateKey, Json content, RingId ringId)>
      writeEncryptedState;
  std::function<void(const QString& ringId)> openRing;
  std::function<void()> clearCaches;
  std::function<QCoro::Task<Json>(QString roomId, QString stateKey, Json content, QString ringId)> sealTimeContent;
};

}  // namespace diz::backend
