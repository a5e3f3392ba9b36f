/*
 * Decides which unreadable sessions of a room are due for a key request and when to look again.
 * schedule counts the attempts, starts at most one request per room and arms one timer for the
 * earliest next session. When the timer fires, the stored callback runs and is expected to call
 * schedule again with the sessions still missing. Attempts are kept per session; requests, timers
 * and callbacks per room.
 */
#include "chat/undecryptable_retry.h"

#include "backend/base/detached_task.h"
#include "backend/base/error_text.h"
#include "backend/services/room_key_service.h"
#include "log/debug_log.h"

#include <algorithm>

namespace diz::chat {

using std::chrono::milliseconds;

UndecryptableRetry::UndecryptableRetry(backend::RoomKeyService& keys, backend::Clock clock, GivenUpCheck givenUp,
                                       QObject* parent)
    : QObject(parent), m_keys(keys), m_clock(std::move(clock)), m_givenUp(std::move(givenUp)) {}

void UndecryptableRetry::schedule(const QString& roomId, const QSet<QString>& sessionIds, const Callback& callback) {
  m_callbacks.insert(roomId, callback);
  const QDateTime now = m_clock.now();
  QStringList due;
  std::optional<milliseconds> next;
  for (const QString& sessionId : sessionIds) {
    if (sessionId.isEmpty()) continue;
    if (m_givenUp && m_givenUp(sessionId)) continue;
    const auto known = m_attempts.constFind(sessionId);
    if (known == m_attempts.cend()) {
      due.append(sessionId);
      continue;
    }
    // The first request and four retries make five; after the fifth a session is not asked for
    // again until reset.
    if (known->requests > int(kRetryDelays.size())) continue;
    // A session asked for once, 10 s ago, has 30 - 10 = 20 s left.
    const milliseconds remaining =
        kRetryDelays.at(std::size_t(known->requests - 1)) - milliseconds(known->lastRequest.msecsTo(now));
    if (remaining <= milliseconds::zero()) {
      due.append(sessionId);
    } else if (!next || remaining < *next) {
      next = remaining;
    }
  }
  if (!due.isEmpty()) {
    // One request asks for every key of the room; a running one is not doubled.
    if (m_inFlight.contains(roomId)) return;
    // The lowest count among the due sessions has the shortest delay, as the delays only grow.
    // With counts 1 and 3 the next look comes after 30 s.
    int fewest = 0;
    for (const QString& sessionId : due) {
      auto it = m_attempts.find(sessionId);
      if (it == m_attempts.end()) {
        it = m_attempts.insert(sessionId, SessionRetryState{1, now});
      } else {
        ++it->requests;
        it->lastRequest = now;
      }
      fewest = fewest == 0 ? it->requests : std::min(fewest, it->requests);
    }
    // Marked before the call, because a QCoro task starts running at once and may already remove
    // the mark before it returns.
    m_inFlight.insert(roomId);
    backend::startDetached(requestNow(roomId, int(due.size())));
    if (fewest <= int(kRetryDelays.size())) {
      const milliseconds delay = kRetryDelays.at(std::size_t(fewest - 1));
      if (!next || delay < *next) next = delay;
    }
  }
  setTimer(roomId, next);
}

void UndecryptableRetry::setTimer(const QString& roomId, std::optional<milliseconds> delay) {
  m_timers.remove(roomId);
  if (!delay || !m_callbacks.contains(roomId)) return;
  // An older call still arrives after its timer was replaced, but its id no longer matches and
  // fire ignores it.
  const quint64 timerId = m_nextTimerId++;
  m_timers.insert(roomId, timerId);
  m_clock.callLater(*delay, this, [this, roomId, timerId] { fire(roomId, timerId); });
}

void UndecryptableRetry::fire(const QString& roomId, quint64 timerId) {
  const auto it = m_timers.constFind(roomId);
  if (it == m_timers.cend() || *it != timerId) return;
  m_timers.remove(roomId);
  // Copied first: the callback schedules again and may replace it.
  const Callback callback = m_callbacks.value(roomId);
  if (callback) callback();
}

// The room id is taken by value, since the coroutine outlives the caller's reference.
QCoro::Task<void> UndecryptableRetry::requestNow(QString roomId, int sessionCount) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  log::DebugLog::instance().note(QStringLiteral("Unlesbar eingetroffen: ") + QString::number(sessionCount) +
                                 QStringLiteral(" Sitzung(en) — frage sofort"));
  std::optional<QString> failure;
  try {
    co_await m_keys.requestMissingKeys(roomId);
  } catch (...) {
    failure = backend::errorText(std::current_exception());
  }
  // Checked before any member is used, as this object may have gone during the wait.
  guard.check();
  if (failure)
    log::DebugLog::instance().recordFallback(QStringLiteral("schluesselSofort"),
                                             roomId + QStringLiteral(": ") + *failure);
  m_inFlight.remove(roomId);
}

// A running request keeps its mark too, so reopening the chat does not start a second one.
void UndecryptableRetry::forgetRoom(const QString& roomId) {
  m_timers.remove(roomId);
  m_callbacks.remove(roomId);
}

// m_nextTimerId keeps counting, so a delayed call from before the reset can never match a new
// timer.
void UndecryptableRetry::reset() {
  m_timers.clear();
  m_callbacks.clear();
  m_attempts.clear();
  m_inFlight.clear();
}

std::optional<SessionRetryState> UndecryptableRetry::attemptsOf(const QString& sessionId) const {
  const auto it = m_attempts.constFind(sessionId);
  if (it == m_attempts.cend()) return std::nullopt;
  return *it;
}

}  // namespace diz::chat

#include "moc_undecryptable_retry.cpp"  // NOLINT(bugprone-suspicious-include): moc output
