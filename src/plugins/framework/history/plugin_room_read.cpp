#include "plugins/framework/history/plugin_room_read.h"

#include "backend/base/error_text.h"
#include "backend/base/lifetime_token.h"
#include "backend/services/rooms_facade.h"
#include "log/dev_log.h"

namespace diz::plugins {

QCoro::Task<void> markPluginRoomRead(backend::RoomsFacade& rooms, QString roomId, QList<backend::DizMessage> messages) {
  const backend::DizMessage* newest = nullptr;
  for (const backend::DizMessage& message : messages) {
    if (message.isConfirmed()) {
      newest = &message;
      break;
    }
  }
  if (!newest) co_return;
  try {
    co_await rooms.markRead(roomId, *newest);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    log::devLog(QStringLiteral("RaumPlugin"),
                QStringLiteral("Lesemarke nicht gesetzt: ") + backend::errorText(std::current_exception()));
  }
}

}  // namespace diz::plugins
