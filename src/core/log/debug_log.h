#pragma once

#include "log/debug_log_entry.h"
#include "log/operation_counter.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

namespace diz::log {

// The app's in-memory debug protocol: per-operation counters of native and fallback calls and
// the newest lines of what happened. The debug protocol screen shows it and the last-run log
// copies its newest lines to disk.
class DebugLog : public QObject {
  Q_OBJECT

 public:
  static constexpr qsizetype kMaxEntries = 1500;
  using Clock = std::function<QDateTime()>;

  // Tests make their own logs, usually with a fixed clock; the app uses instance().
  explicit DebugLog(Clock clock = {}, QObject* parent = nullptr);

  // The app-wide log, created on first use.
  static DebugLog& instance();

  void addLine(DebugLogEntry entry);
  // A plain note: now, the text, on the native side of the protocol.
  void note(const QString& text);
  void recordNative(const QString& key, std::optional<std::chrono::microseconds> duration = std::nullopt);
  void recordFallback(const QString& key, std::optional<QString> detail = std::nullopt);
  // Empties counters and entries and restarts the clock. Lines written stays as it is, so the
  // last-run log keeps its file until something new arrives.
  void clear();

  QList<DebugLogEntry> entriesSnapshot() const { return m_entries; }
  const QMap<QString, OperationCounter>& counters() const { return m_counters; }
  QDateTime startTime() const { return m_startTime; }
  // Every entry ever added in this run; trimming and clearing do not lower it.
  qint64 linesWritten() const { return m_linesWritten; }

  std::optional<QString> previousRunText() const { return m_previousRunText; }
  void setPreviousRunText(QString text);

 signals:
  // After every change, with or without a new line.
  void changed();
  // Before changed(): one entry was appended and `dropped` of the oldest went to make room.
  void lineAdded(qsizetype dropped);
  // Before changed(): counters and entries were emptied.
  void cleared();

 private:
  QDateTime now() const;

  Clock m_clock;
  QDateTime m_startTime;
  QMap<QString, OperationCounter> m_counters;
  QList<DebugLogEntry> m_entries;
  qint64 m_linesWritten = 0;
  std::optional<QString> m_previousRunText;
};

}  // namespace diz::log
