/*
 * Polls for changed room summaries for as long as the sync loop runs and merges them into the room
 * mirror. A poll that succeeds leads straight into the next one, while a failed poll is logged and
 * followed by a pause.
 */
#include "backend/mirror/summary_catch_up.h"

#include "backend/base/backend_models.h"
#include "backend/base/error_text.h"
#include "backend/mirror/room_mirror.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <QPointer>

namespace diz::backend {

QCoro::Task<void> catchUpSummaries(SummaryCatchUpParts parts) {
  // The mirror may go with its account while a poll waits.
  const QPointer<RoomMirror> rooms = &parts.rooms;
  while (parts.running()) {
    // Carried out of the handler because a coroutine may not co_await inside a catch block, and
    // the pause has to be awaited.
    std::optional<QString> failure;
    try {
      const QList<bridge::RoomSummary> summaries = co_await parts.summaries(kSummaryPollWait);
      // Both can change during the long poll; a result that arrives after the stop or without a
      // mirror is dropped.
      if (!parts.running() || !rooms) co_return;
      if (summaries.isEmpty() || !rooms->isLoaded()) continue;
      QList<DizRoom> changed;
      for (const bridge::RoomSummary& s : summaries) {
        if (s.membership != QLatin1String("leave")) changed.append(DizRoom::fromSummary(s));
      }
      if (changed.isEmpty()) continue;
      rooms->upsertRooms(changed);
      log::DebugLog::instance().recordNative(QStringLiteral("zaehler:nachziehen"));
    } catch (...) {
      failure = errorText(std::current_exception());
    }
    if (!failure) continue;
    log::devLog(QStringLiteral("Spiegel"), QStringLiteral("Zähler-Nachtrag fehlgeschlagen: ") + *failure);
    if (!parts.running()) co_return;
    co_await parts.pause(kSummaryErrorPause);
  }
}

}  // namespace diz::backend
