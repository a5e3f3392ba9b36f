#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTimer>

#include <QCoroTask>

#include <functional>
#include <optional>

namespace diz::log {
class DebugLog;
}

namespace diz::app {

// Keeps the newest lines of the DebugLog on disk while the app runs, so the next start can
// show what happened before a crash or a forced stop.
class LastRunLog : public QObject {
  Q_OBJECT

 public:
  static constexpr int kFlushIntervalMs = 15000;
  static constexpr qsizetype kLinesKept = 120;
  using Clock = std::function<QDateTime()>;

  // directory: where the file lives; empty means the app data directory. Tests pass a temp dir
  // and a fixed clock.
  explicit LastRunLog(log::DebugLog& debugLog, QString directory = {}, Clock clock = {}, QObject* parent = nullptr);

  // The app's one instance, over DebugLog::instance() and the app data directory.
  static LastRunLog& instance();

  static QString fileName() { return QStringLiteral("protokoll_letzter_lauf.txt"); }

  // Reads the previous run's file into the DebugLog and starts the flush timer. Only the first
  // call does anything.
  QCoro::Task<> start();
  // Rewrites the file when the DebugLog gained lines since the last attempt.
  QCoro::Task<> flush();

  // Empty until start() found the directory.
  QString filePath() const { return m_filePath.value_or(QString()); }
  const QTimer* flushTimer() const { return m_timer; }

 private:
  QString buildText() const;
  void readPreviousRun(const QString& path);
  void writeAtomically(const QString& path, const QByteArray& bytes) const;
  QDateTime now() const;

  log::DebugLog& m_debugLog;
  QString m_directory;
  Clock m_clock;
  QTimer* m_timer = nullptr;
  qint64 m_writtenChangeCount = 0;
  std::optional<QString> m_filePath;
};

}  // namespace diz::app
