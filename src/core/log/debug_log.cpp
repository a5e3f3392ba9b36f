#include "log/debug_log.h"

namespace diz::log {

DebugLog::DebugLog(Clock clock, QObject* parent) : QObject(parent), m_clock(std::move(clock)) { m_startTime = now(); }

DebugLog& DebugLog::instance() {
  // Never destroyed: lower layers may still count into it while statics are torn down.
  static DebugLog* log = new DebugLog();
  return *log;
}

QDateTime DebugLog::now() const { return m_clock ? m_clock() : QDateTime::currentDateTime(); }

void DebugLog::addLine(DebugLogEntry entry) {
  ++m_linesWritten;
  m_entries.append(std::move(entry));
  const qsizetype dropped = m_entries.size() > kMaxEntries ? m_entries.size() - kMaxEntries : 0;
  if (dropped > 0) m_entries.remove(0, dropped);
  emit lineAdded(dropped);
  emit changed();
}

void DebugLog::note(const QString& text) { addLine({now(), text, true, std::nullopt}); }

void DebugLog::recordNative(const QString& key, std::optional<std::chrono::microseconds> duration) {
  OperationCounter& counter = m_counters[key];
  ++counter.nativeCalls;
  if (duration) {
    ++counter.timedCalls;
    // Whole milliseconds, rounded towards zero: 1,999 µs count as 1 ms.
    const qint64 ms = std::chrono::duration_cast<std::chrono::milliseconds>(*duration).count();
    counter.totalDurationMs += ms;
    if (ms > counter.longestDurationMs) counter.longestDurationMs = ms;
  }
  // Repeated calls such as "zustand:read" cost a lookup and a signal, not a line.
  if (counter.nativeCalls == 1) {
    addLine({now(), key, true, std::nullopt});
  } else {
    emit changed();
  }
}

void DebugLog::recordFallback(const QString& key, std::optional<QString> detail) {
  OperationCounter& counter = m_counters[key];
  const bool hadFallbacks = counter.fallbackCalls > 0;
  ++counter.fallbackCalls;
  // The first fallback of a key is always listed, and every one that says why.
  if (!detail && hadFallbacks) {
    emit changed();
    return;
  }
  addLine({now(), key, false, std::move(detail)});
}

void DebugLog::clear() {
  m_counters.clear();
  m_entries.clear();
  m_startTime = now();
  emit cleared();
  emit changed();
}

void DebugLog::setPreviousRunText(QString text) { m_previousRunText = std::move(text); }

}  // namespace diz::log

#include "moc_debug_log.cpp"  // NOLINT(bugprone-suspicious-include): moc output
