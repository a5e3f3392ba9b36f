#include "backend/timeline/refresh_timelines_after_send.h"

#include "backend/base/error_text.h"
#include "backend/timeline/open_timelines.h"
#include "backend/timeline/room_timeline.h"
#include "dev_log.h"

namespace diz::backend {

QCoro::Task<void> refreshTimelinesAfterSend(QString roomId) {
  const auto timelines = openTimelines().snapshot();
  for (const auto& timeline : timelines) {
    if (timeline->roomId() != roomId) continue;
    std::optional<QString> failure;
    try {
      co_await timeline->refresh();
    } catch (...) {
      failure = errorText(std::current_exception());
    }
    if (failure) {
      log::devLog(QStringLiteral("Zeitleiste"),
                  QStringLiteral("Nachlesen nach dem Senden ") + roomId + QStringLiteral(": ") + *failure);
    }
  }
}

}  // namespace diz::backend
