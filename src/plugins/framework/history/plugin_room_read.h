#pragma once

// The read marker of a plugin's room after its store loaded the history.

#include "backend/base/diz_message.h"
#include "plugins/framework/history/quiet_messages.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace diz::backend {
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {

// Moves the own read marker of the room to the newest confirmed message of `messages` (newest
// first), only when the room has unread messages, that message is not the marker already, and
// every message after the marker is quiet (`allQuietAfterReadMarker` with the tool test and the
// own user), so another member's message stays unread. The receipt is public only when the
// account's "sendReadReceipts" allows it. Never fails: an error is logged as "[RaumPlugin]
// Lesemarke nicht gesetzt: " with the error.
QCoro::Task<void> markPluginRoomRead(backend::RoomsFacade& rooms, QString roomId, QList<backend::DizMessage> messages,
                                     PluginTypeTest isPluginType, std::optional<QString> ownUserId);

}  // namespace diz::plugins
