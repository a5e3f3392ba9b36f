#pragma once

// The one clock of the backend: the time its decisions read (fetch blocks after a failure, the
// expiry of pending writes, the time of own writes and of fetched receipts) and the delayed
// calls it makes (the cache's change notice). The app uses the system clock and Qt timers;
// tests pass a clock they move by hand and fire its delayed calls themselves, so nothing in
// them sleeps.

#include <QDateTime>

#include <chrono>
#include <functional>

class QObject;

namespace diz::backend {

class Clock {
 public:
  using NowFunction = std::function<QDateTime()>;
  using LaterFunction =
      std::function<void(std::chrono::milliseconds delay, QObject* context, std::function<void()> action)>;

  // The system clock (UTC) and Qt single-shot timers.
  Clock() = default;
  // An empty function leaves that part to the system.
  Clock(NowFunction now, LaterFunction later) : m_now(std::move(now)), m_later(std::move(later)) {}

  QDateTime now() const;
  // Milliseconds since the epoch.
  qint64 nowMs() const;
  // Runs `action` once after `delay` on the thread of `context`, unless `context` is gone by then.
  void callLater(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) const;

 private:
  NowFunction m_now;
  LaterFunction m_later;
};

}  // namespace diz::backend
