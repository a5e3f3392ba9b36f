/*
 * Moves the own read marker of a plugin's room forward after a chain of checks, each ending the
 * coroutine early: unread counts, a confirmed message to point at, a marker that would really
 * move, and quiet messages behind it. The awaited call comes last.
 */
#include "plugins/framework/history/plugin_room_read.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/services/rooms_facade.h"
#include "log/dev_log.h"

namespace diz::plugins {

QCoro::Task<void> markPluginRoomRead(backend::RoomsFacade& rooms, QString roomId, QList<backend::DizMessage> messages,
                                     PluginTypeTest isPluginType, std::optional<QString> ownUserId) {
  try {
    const std::optional<backend::DizRoom> room = rooms.room(roomId);
    if (!room || (room->notificationCount <= 0 && room->highlightCount <= 0)) co_return;
    const std::optional<backend::DizMessage> delivered = firstDeliveredMessage(messages);
    if (!delivered) co_return;
    // Without a marker the whole loaded list is examined, so one message that is not quiet keeps
    // the room unread.
    const std::optional<QString> marker = rooms.ownReadMarker(roomId);
    if (marker && *marker == delivered->eventId) co_return;
    if (!allQuietAfterReadMarker(isPluginType, ownUserId, messagesAfterMarker(messages, marker))) co_return;
    co_await rooms.markRead(roomId, *delivered);
  } catch (const backend::ObjectGone&) {
    // A vanished backend object reaches the awaiting caller; other errors end as a log line.
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("RaumPlugin"),
                QStringLiteral("Lesemarke nicht gesetzt: ") + backend::errorText(std::current_exception()));
  }
}

}  // namespace diz::plugins
