/*
 * Room member loads run as a self-continuing chain: next takes a room from the queue, starts
 * loadOne detached, and loadOne schedules the following next through the clock. m_running stays
 * true from start until next finds the queue empty or the mirror not loaded, pauses included. An
 * enqueue during a load or pause therefore just appends and cannot open a second chain.
 */
#include "backend/services/member_load_worker.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "log/debug_log.h"
#include "log/dev_log.h"

#include <exception>
#include <optional>

namespace diz::backend {

MemberLoadWorker::MemberLoadWorker(LoadFunction load, LoadedFunction mirrorLoaded, DroppedFunction dropped, Clock clock)
    : m_load(std::move(load)),
      m_mirrorLoaded(std::move(mirrorLoaded)),
      m_dropped(std::move(dropped)),
      m_clock(std::move(clock)) {}

void MemberLoadWorker::enqueue(const QString& roomId) {
  m_queue.append(roomId);
  start();
}

void MemberLoadWorker::start() {
  if (m_running) return;
  m_running = true;
  next();
}

void MemberLoadWorker::next() {
  // An unset m_mirrorLoaded counts as not loaded, so the worker stops without taking a room.
  if (m_queue.isEmpty() || !(m_mirrorLoaded && m_mirrorLoaded())) {
    m_running = false;
    return;
  }
  startDetached(loadOne(m_queue.takeFirst()));
}

void MemberLoadWorker::continueAfter(std::chrono::milliseconds pause) {
  m_clock.callLater(pause, this, [this] { next(); });
}

QCoro::Task<void> MemberLoadWorker::loadOne(QString roomId) {
  const LifetimeGuard guard = m_lifetime.guard();
  // Copied: the load may outlive this object.
  const LoadFunction load = m_load;
  std::optional<QString> failure;
  try {
    co_await load(roomId);
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    failure = errorText(std::current_exception());
  }
  // The check comes before any member is touched again, since the worker may have been destroyed
  // during the load.
  guard.check();
  if (failure && failure->contains(QLatin1String("429"))) {
    log::DebugLog::instance().recordFallback(QStringLiteral("mitglieder"), QStringLiteral("gedrosselt, später erneut"));
    // With B and C waiting, a throttled A makes the queue B, C, A, and B is tried after 5000 ms.
    // m_dropped is not called, because the room is still queued.
    m_queue.append(roomId);
    continueAfter(kThrottledPause);
    co_return;
  }
  if (failure) {
    log::devLog(QStringLiteral("Spiegel"), QStringLiteral("Mitglieder ") + roomId + QStringLiteral(": ") + *failure);
    if (m_dropped) m_dropped(roomId);
  }
  continueAfter(kSpacing);
}

}  // namespace diz::backend

#include "moc_member_load_worker.cpp"  // NOLINT(bugprone-suspicious-include): moc output
