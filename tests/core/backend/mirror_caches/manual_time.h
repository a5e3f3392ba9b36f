#pragma once

// A clock that moves only when told, whose delayed calls run only when fired: timer-driven
// behaviour is tested without waiting.

#include "backend/base/backend_clock.h"

#include <QDateTime>
#include <QObject>
#include <QPointer>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace diz::backend::testing {

class ManualClock {
 public:
  explicit ManualClock(QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC))
      : m_now(std::move(start)) {}

  // The backend's clock, driven by this one.
  Clock asClock() {
    return Clock([this] { return m_now; },
                 [this](std::chrono::milliseconds delay, QObject* context, std::function<void()> action) {
                   m_scheduled.push_back(delay);
                   m_pending.push_back(Call{delay, m_now.addMSecs(delay.count()), context, std::move(action)});
                 });
  }
  QDateTime now() const { return m_now; }
  void advance(std::chrono::milliseconds by) { m_now = m_now.addMSecs(by.count()); }

  // Moves time on by `by`, running each call when its time comes, in the order they are due
  // (calls scheduled meanwhile too, when they fall due within it).
  void runFor(std::chrono::milliseconds by) {
    const QDateTime until = m_now.addMSecs(by.count());
    for (;;) {
      auto next = m_pending.end();
      for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->due <= until && (next == m_pending.end() || it->due < next->due)) next = it;
      }
      if (next == m_pending.end()) break;
      Call call = std::move(*next);
      m_pending.erase(next);
      if (call.due > m_now) m_now = call.due;
      if (call.context) call.action();
    }
    m_now = until;
  }
  // The delays of every call scheduled so far, in order.
  const std::vector<std::chrono::milliseconds>& scheduled() const { return m_scheduled; }

  int pendingCount() const { return int(m_pending.size()); }
  std::chrono::milliseconds delayOf(int index) const { return m_pending.at(std::size_t(index)).delay; }
  // Runs every call scheduled so far whose context is still there, as a Qt timer would (calls
  // they schedule wait for the next fire).
  void fireAll() {
    auto due = std::exchange(m_pending, {});
    for (auto& call : due) {
      if (call.context) call.action();
    }
  }

 private:
  struct Call {
    std::chrono::milliseconds delay;
    QDateTime due;
    QPointer<QObject> context;
    std::function<void()> action;
  };

  QDateTime m_now;
  std::vector<Call> m_pending;
  std::vector<std::chrono::milliseconds> m_scheduled;
};

}  // namespace diz::backend::testing
