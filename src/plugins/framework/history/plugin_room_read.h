#pragma once

// The read marker of a plugin's room after its store loaded the history.

#include "backend/base/diz_message.h"

#include <QCoroTask>
#include <QList>
#include <QString>

namespace diz::backend {
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {

// Moves the own read marker of the room to its newest sent event of `messages` (newest first)
// when the room's read rule asks for one (unread counters up or the marker elsewhere); the
// receipt is public only when the account's "sendReadReceipts" allows it. Never fails: an error
// is logged as "[RaumPlugin] Lesemarke nicht gesetzt: " with the error.
QCoro::Task<void> markPluginRoomRead(backend::RoomsFacade& rooms, QString roomId, QList<backend::DizMessage> messages);

}  // namespace diz::plugins
