#include "backend/mirror/mirror_sync_loop.h"

#include "backend/base/backend_enums.h"
#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/mirror/room_change.h"
#include "backend/mirror/room_mirror.h"
#include "backend/outbox/state_outbox_sender.h"
#include "log/debug_log.h"
#include "log/dev_log.h"
#include "log/log_text.h"

#include <QRegularExpression>
#include <QSet>

namespace diz::backend {

namespace {

const QString kTag = QStringLiteral("Spiegel");
const QString kWakeAbort = QStringLiteral("Abgleich abgebrochen (Weckruf)");
const QString kSuperseded = QStringLiteral("Abgleich abgelöst");

void note(const QString& text) { log::DebugLog::instance().note(text); }

// Started without waiting: the loop goes on while the core ends the cycle in flight.
QCoro::Task<void> abortQuietly(MirrorSyncLoop::AbortCall abort) {
  try {
    co_await abort();
  } catch (...) {
    log::devLog(kTag, QStringLiteral("Abbruch fehlgeschlagen: ") + errorText(std::current_exception()));
  }
}

QCoro::Task<void> deliverOutbox(std::shared_ptr<StateOutboxSender> sender) {
  try {
    co_await sender->run();
  } catch (const ObjectGone&) {
    throw;
  } catch (...) {
    note(QStringLiteral("Nachreichen fehlgeschlagen: ") + errorText(std::current_exception()));
  }
}

}  // namespace

std::unique_ptr<MirrorSyncLoop> MirrorSyncLoop::create(Calls calls, RoomMirror& roomMirror, Work work, Clock clock) {
  const LifetimeAnchor::Scope unanchored{std::weak_ptr<const void>()};
  return std::unique_ptr<MirrorSyncLoop>(
      new MirrorSyncLoop(std::move(calls), roomMirror, std::move(work), std::move(clock)));
}

MirrorSyncLoop::MirrorSyncLoop(Calls calls, RoomMirror& roomMirror, Work work, Clock clock)
    : m_calls(std::move(calls)), m_roomMirror(roomMirror), m_work(std::move(work)), m_clock(std::move(clock)) {}

MirrorSyncLoop::~MirrorSyncLoop() {
  // A pause under way ends soon after, on its guard, instead of when its timer fires; a cycle
  // in flight is aborted so that the core lets go of the store's long poll.
  if (m_pauseSlot) {
    std::shared_ptr<OneShot> slot = m_pauseSlot;
    QMetaObject::invokeMethod(
        slot.get(), [slot] { slot->complete(); }, Qt::QueuedConnection);
  }
  if (m_inFlight && m_calls.abort) startDetached(abortQuietly(m_calls.abort));
}

std::chrono::seconds MirrorSyncLoop::pauseAfter(int failures) {
  if (failures <= 1) return kBasePause;
  // 5 s × 2^(n−1) passes 120 s from n = 6 on; the shift stays small.
  if (failures >= 6) return kLongestPause;
  return kBasePause * (1 << (failures - 1));
}

QCoro::Task<void> MirrorSyncLoop::run() {
  if (m_running) co_return;
  const LifetimeGuard guard = m_lifetime.guard();
  m_running = true;
  const auto stopped = std::make_shared<OneShot>();
  m_stopped = stopped;
  if (m_work.catchUp) {
    const CatchUp catchUp = m_work.catchUp;
    startDetached(catchUp(*this));
  }
  bool first = true;
  while (m_running) {
    const qint64 startMs = m_clock.nowMs();
    const bool immediate = first || m_wakeRequested;
    m_wakeRequested = false;
    int pollSeconds = kPollSeconds;
    if (immediate) {
      // Only from a token: a first sync answers at once whatever it asks for.
      pollSeconds = m_since && m_zeroPollSince == m_since ? kRepeatedImmediatePollSeconds : 0;
      if (pollSeconds == 0 && m_since) m_zeroPollSince = m_since;
    }
    m_inFlight = true;
    startWatchdog(pollSeconds);

    const SyncCall sync = m_calls.sync;
    std::optional<bridge::SyncResult> result;
    QString failure;
    try {
      result = co_await sync(m_since, pollSeconds);
    } catch (...) {
      failure = errorText(std::current_exception());
    }
    guard.check();
    ++m_cycle;
    m_inFlight = false;
    // A request the server refused left no answer to repeat; one a wake ended may have.
    if (!result && !m_wakeRequested) m_zeroPollSince.reset();

    if (result) {
      if (!m_running) break;
      first = false;
      bool finished = false;
      try {
        co_await finishCycle(std::move(*result), startMs);
        finished = true;
      } catch (const ObjectGone&) {
        throw;
      } catch (...) {
        failure = errorText(std::current_exception());
      }
      guard.check();
      if (finished) continue;
    }
    const bool goOn = co_await handleFailure(failure);
    guard.check();
    if (!goOn) break;
  }
  stopped->complete();
  if (m_stopped == stopped) m_stopped.reset();
  emit ended();
}

void MirrorSyncLoop::startWatchdog(int pollSeconds) {
  const std::chrono::seconds limit =
      !m_since ? kFirstCycleLimit : std::chrono::seconds(pollSeconds) + kWatchdogBeyondPoll;
  const quint64 cycle = m_cycle;
  m_clock.callLater(limit, this, [this, cycle, limit] {
    if (m_cycle != cycle || !m_inFlight) return;
    note(QStringLiteral("Abgleich hängt seit ") + QString::number(limit.count()) +
         QStringLiteral(" s — Abbruch und Neustart"));
    wake();
  });
}

QCoro::Task<void> MirrorSyncLoop::finishCycle(bridge::SyncResult result, qint64 startMs) {
  const LifetimeGuard guard = m_lifetime.guard();
  const auto applyStart = std::chrono::steady_clock::now();
  if (m_work.apply) {
    const CycleApplier apply = m_work.apply;
    apply(result, m_work.onRoomStateStored);
  }
  log::DebugLog::instance().recordNative(
      QStringLiteral("abgleich:anwenden"),
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - applyStart));

  const std::shared_ptr<StateOutboxSender> sender = m_work.outboxSender ? m_work.outboxSender() : nullptr;
  if (sender && !sender->isRunning()) startDetached(deliverOutbox(sender));

  if (result.answeredKeyRequests > 0)
    note(QStringLiteral("Schlüsselanfrage beantwortet: ") + QString::number(result.answeredKeyRequests));
  if (result.takenOverSessions > 0)
    note(QStringLiteral("Fremde Sitzung übernommen: ") + QString::number(result.takenOverSessions));
  for (const QString& line : result.keyLogLines) note(QStringLiteral("Schlüssel: ") + line);

  m_since = result.nextBatch;

  if (m_work.afterCycle) {
    const AfterCycle afterCycle = m_work.afterCycle;
    try {
      co_await afterCycle(int(result.takenOverSessions + result.arrivedKeys));
    } catch (...) {
      log::devLog(kTag, QStringLiteral("Nacharbeit fehlgeschlagen: ") + errorText(std::current_exception()));
    }
    guard.check();
  }

  for (const bridge::StateTypeChange& change : result.changedStateTypes) {
    if (change.types.isEmpty()) continue;
    emit m_roomMirror.roomChanged(RoomChange{change.roomId, QSet<QString>(change.types.cbegin(), change.types.cend())});
  }
  for (const QString& roomId : result.timelineRooms) m_roomMirror.dropReceiptsFetchTime(roomId);
  emit m_roomMirror.syncStateChanged(DizSyncState::synced);

  if (m_failureCount > 0) {
    note(QStringLiteral("Abgleich wieder da nach ") + QString::number(m_failureCount) +
         QStringLiteral(" Fehlschlag/-schlägen"));
  }
  m_failureCount = 0;
  m_sessionRejectedReported = false;

  const qint64 elapsed = m_clock.nowMs() - startMs;
  if (elapsed >= 0 && elapsed < kMinimumCycle.count()) {
    co_await pause(std::chrono::milliseconds(kMinimumCycle.count() - elapsed));
  }
}

QCoro::Task<bool> MirrorSyncLoop::handleFailure(QString text) {
  if (text.contains(kWakeAbort)) {
    note(kWakeAbort);
    co_return true;
  }
  if (text.contains(kSuperseded)) {
    note(QStringLiteral("Abgleich beendet: ein neuerer Client führt diesen Speicher"));
    m_running = false;
    co_return false;
  }
  if (!m_sessionRejectedReported && text.contains(QStringLiteral("M_UNKNOWN_TOKEN"))) {
    m_sessionRejectedReported = true;
    note(QStringLiteral("Abgleich: Zugang vom Server abgelehnt (M_UNKNOWN_TOKEN) — Sitzung wird geprüft"));
    const std::function<void()> rejected = m_calls.sessionRejected;
    if (rejected) rejected();
  }
  log::devLog(kTag, QStringLiteral("Abgleich fehlgeschlagen: ") + log::oneLineLogText(text));
  if (!m_running) co_return false;
  emit m_roomMirror.syncStateChanged(DizSyncState::failing);
  const int n = ++m_failureCount;
  const std::chrono::seconds wait = pauseAfter(n);
  if (n <= 3 || n % 10 == 0) {
    note(QStringLiteral("Abgleich fehlgeschlagen (") + QString::number(n) + QStringLiteral(". Mal, Pause ") +
         QString::number(wait.count()) + QStringLiteral(" s): ") + log::oneLineLogText(text));
  }
  co_await pause(wait);
  co_return true;
}

QCoro::Task<void> MirrorSyncLoop::pause(std::chrono::milliseconds duration) {
  if (duration.count() < 1) co_return;
  const LifetimeGuard guard = m_lifetime.guard();
  const auto slot = std::make_shared<OneShot>();
  m_pauseSlot = slot;
  co_await OneShot::wait(slot, m_clock, duration);
  guard.check();
  if (m_pauseSlot == slot) m_pauseSlot.reset();
}

void MirrorSyncLoop::wake() {
  m_failureCount = 0;
  m_wakeRequested = true;
  if (m_pauseSlot) m_pauseSlot->complete();
  if (m_inFlight && m_calls.abort) startDetached(abortQuietly(m_calls.abort));
}

QCoro::Task<void> MirrorSyncLoop::stop() {
  if (!m_running) co_return;
  m_running = false;
  if (!m_stopped) co_return;
  const std::shared_ptr<OneShot> stopped = m_stopped;
  const bool ended = co_await OneShot::wait(stopped, m_clock, kStopWait);
  // Only a log line after the wait: nothing of the loop is touched.
  if (!ended) log::devLog(kTag, QStringLiteral("Anhalten: Abruf läuft noch, weiter ohne Warten"));
}

QCoro::Task<QList<bridge::RoomSummary>> MirrorSyncLoop::summaries(int timeoutMs) {
  const SummariesCall call = m_calls.summaries;
  if (!call) co_return QList<bridge::RoomSummary>();
  co_return co_await call(timeoutMs);
}

}  // namespace diz::backend

#include "moc_mirror_sync_loop.cpp"  // NOLINT(bugprone-suspicious-include): moc output
