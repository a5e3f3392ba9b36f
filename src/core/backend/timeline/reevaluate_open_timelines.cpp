/*
 * Refreshes the open timelines in turn, so that one failure does not keep the rest from being
 * read.
 */
#include "backend/timeline/reevaluate_open_timelines.h"

#include "backend/base/error_text.h"
#include "backend/timeline/open_timelines.h"
#include "backend/timeline/room_timeline.h"
#include "dev_log.h"

namespace diz::backend {

QCoro::Task<void> reevaluateOpenTimelines() {
  // The copied shared pointers keep each timeline alive across the awaits, even if it is closed
  // meanwhile.
  const auto timelines = openTimelines().snapshot();
  for (const auto& timeline : timelines) {
    std::optional<QString> failure;
    try {
      co_await timeline->refresh();
    } catch (...) {
      failure = errorText(std::current_exception());
    }
    if (failure) {
      log::devLog(QStringLiteral("Zeitleiste"),
                  QStringLiteral("Neubewertung ") + timeline->roomId() + QStringLiteral(": ") + *failure);
    }
  }
}

}  // namespace diz::backend
