/*
 * Keeps one stop flag in step with the cycle's state under a mutex, so that begin can refuse, or
 * abort at once, a cycle whose stop came first.
 */
#include "mirror/abort_switch.h"

namespace diz::native {

AbortSwitch::AbortSwitch(std::function<Clock::time_point()> now) : m_now(std::move(now)) {}

AbortSwitch::Start AbortSwitch::begin() {
  std::lock_guard lock(m_mutex);
  if (m_superseded) return Start::Superseded;
  if (m_closed) return Start::Closed;
  // A wake-up 1 s old still aborts this cycle, one 3 s old is dropped; either way it is used up.
  const bool early = m_pending && m_now() - m_pendingAt <= kEarlyWakeWindow;
  m_pending = false;
  m_flag = false;
  if (early) return Start::Aborted;
  m_running = true;
  return Start::Run;
}

void AbortSwitch::end() {
  std::lock_guard lock(m_mutex);
  m_running = false;
  // A plain wake-up ends with its cycle; superseded and closed are never reset, so they keep the
  // flag up.
  m_flag = m_superseded || m_closed;
}

void AbortSwitch::requestAbort() {
  std::lock_guard lock(m_mutex);
  m_flag = true;
  if (!m_running) {
    m_pending = true;
    m_pendingAt = m_now();
  }
}

void AbortSwitch::supersede() {
  std::lock_guard lock(m_mutex);
  m_superseded = true;
  m_flag = true;
}

void AbortSwitch::close() {
  std::lock_guard lock(m_mutex);
  m_closed = true;
  m_flag = true;
}

const char* AbortSwitch::stopText() const {
  if (m_superseded) return kSupersededText;
  if (m_closed) return kClosedText;
  return kAbortedText;
}

}  // namespace diz::native
