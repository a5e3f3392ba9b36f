/*
 * Reads the time and schedules delayed calls through the functions given at construction, checking
 * on each call whether one is set and otherwise using Qt directly.
 */
#include "backend/base/backend_clock.h"

#include <QTimer>

namespace diz::backend {

QDateTime Clock::now() const { return m_now ? m_now() : QDateTime::currentDateTimeUtc(); }

qint64 Clock::nowMs() const { return m_now ? m_now().toMSecsSinceEpoch() : QDateTime::currentMSecsSinceEpoch(); }

void Clock::callLater(std::chrono::milliseconds delay, QObject* context, std::function<void()> action) const {
  if (m_later) {
    m_later(delay, context, std::move(action));
  } else {
    QTimer::singleShot(delay, context, std::move(action));
  }
}

}  // namespace diz::backend
