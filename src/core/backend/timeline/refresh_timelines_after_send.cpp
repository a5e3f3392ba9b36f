#include "backend/timeline/refresh_timelines_after_send.h"

#include "backend/base/error_text.h"
#include "backend/timeline/open_timelines.h"
#include "backend/timeline/room_timeline.h"
#include "log/dev_log.h"

namespace diz::backend {

namespace {

// Reads each chosen open timeline again, one after the other; a failure is logged with the
// reason's words and the room, and the next one still reads.
QCoro::Task<void> refreshOpenTimelines(std::optional<QString> onlyRoomId, QString reason) {
  const auto timelines = openTimelines().snapshot();
  for (const auto& timeline : timelines) {
    if (onlyRoomId && timeline->roomId() != *onlyRoomId) continue;
    std::optional<QString> failure;
    try {
      co_await timeline->refresh();
    } catch (...) {
      failure = errorText(std::current_exception());
    }
    if (failure) {
      log::devLog(QStringLiteral("Zeitleiste"), reason + timeline->roomId() + QStringLiteral(": ") + *failure);
    }
  }
}

}  // namespace

QCoro::Task<void> refreshTimelinesAfterSend(QString roomId) {
  co_await refreshOpenTimelines(std::move(roomId), QStringLiteral("Nachlesen nach dem Senden "));
}

QCoro::Task<void> reevaluateOpenTimelines() {
  co_await refreshOpenTimelines(std::nullopt, QStringLiteral("Neubewertung "));
}

}  // namespace diz::backend
