#pragma once

// A clock that moves only when told, and delayed calls that run only when fired: timer-driven
// behaviour is tested without waiting.

#include "backend/base/backend_clock.h"

#include <QDateTime>

#include <chrono>
#include <functional>
#include <utility>
#include <vector>

namespace diz::backend::testing {

class ManualClock {
 public:
  explicit ManualClock(QDateTime start = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC))
      : m_now(std::move(start)) {}

  WallClock function() {
    return [this] { return m_now; };
  }
  QDateTime now() const { return m_now; }
  void advance(std::chrono::milliseconds by) { m_now = m_now.addMSecs(by.count()); }

 private:
  QDateTime m_now;
};

class ManualDelayedCalls {
 public:
  DelayedCall function() {
    return [this](std::chrono::milliseconds delay, std::function<void()> action) {
      m_pending.emplace_back(delay, std::move(action));
    };
  }
  int pendingCount() const { return int(m_pending.size()); }
  std::chrono::milliseconds delayOf(int index) const { return m_pending.at(std::size_t(index)).first; }
  // Runs every call scheduled so far (calls they schedule wait for the next fire).
  void fireAll() {
    auto due = std::exchange(m_pending, {});
    for (auto& call : due) call.second();
  }

 private:
  std::vector<std::pair<std::chrono::milliseconds, std::function<void()>>> m_pending;
};

}  // namespace diz::backend::testing
