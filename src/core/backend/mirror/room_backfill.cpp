/*
 * Repeats the room list request on a timer and upserts the answers into the mirror until the rooms
 * without a time are gone or stop getting fewer. startRoomBackfill wraps the loop in
 * backfillRoomTimestamps with the running flag, and retriggerRoomBackfill starts it again with the
 * remembered handle and mirror. After every suspension a run checks that this object still exists
 * and that m_store is unchanged, because reset may have come in between.
 */
#include "backend/mirror/room_backfill.h"

#include "backend/base/backend_models.h"
#include "backend/base/error_text.h"
#include "backend/base/one_shot.h"
#include "backend/mirror/room_mirror.h"
#include "bridge/operations.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

namespace diz::backend {

RoomBackfill::RoomBackfill(Clock clock, QObject* parent) : QObject(parent), m_clock(std::move(clock)) {}

QCoro::Task<void> RoomBackfill::startRoomBackfill(bridge::DizSpiegel handle, RoomMirror& rooms) {
  const LifetimeGuard guard = m_lifetime.guard();
  // Stored even when a run is already under way, so a later retrigger uses the newest handle and
  // mirror.
  m_lastHandle = handle;
  m_lastRooms = &rooms;
  if (m_running) co_return;
  m_running = true;
  const quint64 store = m_store;
  try {
    co_await backfillRoomTimestamps(std::move(handle), rooms);
  } catch (const ObjectGone&) {
    // This object no longer exists here, so the exception passes on without any member being
    // touched.
    throw;
  } catch (...) {
    guard.check();
    if (store == m_store) m_running = false;
    throw;
  }
  guard.check();
  // After a reset the flag may already belong to a run for the next store, so an outdated run must
  // not clear it.
  if (store == m_store) m_running = false;
}

void RoomBackfill::reset() {
  ++m_store;
  // Lets the next store start a run at once, while the old one may still be waiting.
  m_running = false;
  m_lastHandle.reset();
  m_lastRooms = nullptr;
  m_remembered.reset();
}

QCoro::Task<void> RoomBackfill::backfillRoomTimestamps(bridge::DizSpiegel handle, RoomMirror& rooms) {
  const LifetimeGuard guard = m_lifetime.guard();
  const QPointer<RoomMirror> mirror = &rooms;
  const quint64 store = m_store;
  int fetches = 0;
  int stale = 0;
  std::optional<int> previous;
  int missing = 0;
  while (true) {
    // Ending at the limit skips the closing note and leaves m_remembered as it was, so a retrigger
    // is not held back by this run's result.
    if (fetches >= kMaxFetches) co_return;
    if (!mirror) co_return;
    missing = int(mirror->roomIdsWithoutTime().size());
    // Compares the counts taken before successive fetches. Counts of 5, 5, 5 raise stale to 0, 1,
    // 2 and end the run after two fetches; 5, 5, 3 sets it back to 0.
    if (!previous || missing < *previous) {
      stale = 0;
    } else {
      ++stale;
    }
    if (missing == 0 || stale >= 2) break;
    // A shot nobody completes: the wait is the delay on the clock.
    co_await OneShot::wait(std::make_shared<OneShot>(), m_clock, kDelays.at(std::size_t(fetches)));
    guard.check();
    if (store != m_store) co_return;
    QList<bridge::RoomSummary> summaries;
    // The error is kept as text so that the checks below run first; a failure from a closed store
    // then ends without a log line.
    std::optional<QString> failure;
    try {
      summaries = co_await bridge::nativeRoomList(handle);
    } catch (...) {
      failure = errorText(std::current_exception());
    }
    guard.check();
    // The rooms of a closed store never go into the list of the account after it.
    if (store != m_store) co_return;
    if (failure) {
      log::devLog(QStringLiteral("Spiegel"), QStringLiteral("Nachtrag fehlgeschlagen: ") + *failure);
      co_return;
    }
    if (!mirror) co_return;
    // An empty answer counts as a fetch too, so the limit and the growing delays still apply.
    ++fetches;
    if (!summaries.isEmpty()) {
      QList<DizRoom> updated;
      updated.reserve(summaries.size());
      for (const bridge::RoomSummary& s : summaries) updated.append(DizRoom::fromSummary(s));
      mirror->upsertRooms(updated);
      const int after = int(mirror->roomIdsWithoutTime().size());
      log::DebugLog::instance().note(QStringLiteral("Nachtrag ") + QString::number(fetches) +
                                     QStringLiteral(": ohne Zeitstempel ") + QString::number(missing) +
                                     QStringLiteral(" → ") + QString::number(after));
    }
    previous = missing;
  }
  if (missing > 0 && fetches > 0) {
    log::DebugLog::instance().note(QStringLiteral("Nachtrag beendet: ") + QString::number(missing) +
                                   QStringLiteral(" Raum/Räume bleiben ohne Zeitstempel (dort wurde nie etwas "
                                                  "geschrieben)"));
    m_remembered = mirror->roomIdsWithoutTime();
  }
}

QCoro::Task<void> RoomBackfill::retriggerRoomBackfill() {
  if (!m_lastHandle || !m_lastRooms) co_return;
  const QSet<QString> ids = m_lastRooms->roomIdsWithoutTime();
  if (ids.isEmpty()) co_return;
  // If A and B were left without a time and are still the only ones, nothing starts; if only A
  // remains, or C has joined them, a new run does.
  if (m_remembered && *m_remembered == ids) co_return;
  log::DebugLog::instance().note(QStringLiteral("Nachtrag: erneut angestossen"));
  co_await startRoomBackfill(*m_lastHandle, *m_lastRooms);
}

}  // namespace diz::backend

#include "moc_room_backfill.cpp"  // NOLINT(bugprone-suspicious-include): moc output
