#pragma once

// Collects every Qt message while it lives (one capture at a time), so tests can read the
// developer log lines and the warnings.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace diz::testing {

class LogCapture {
 public:
  LogCapture() {
    current() = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
  }
  ~LogCapture() {
    qInstallMessageHandler(m_previous);
    current() = nullptr;
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // Every message, in order.
  QStringList lines() const {
    QMutexLocker lock(&m_mutex);
    return m_lines;
  }
  // Warnings, criticals and fatals only.
  QStringList warnings() const {
    QMutexLocker lock(&m_mutex);
    return m_warnings;
  }
  QStringList linesStartingWith(const QString& prefix) const {
    QStringList matching;
    for (const QString& line : lines()) {
      if (line.startsWith(prefix)) matching << line;
    }
    return matching;
  }
  void clear() {
    QMutexLocker lock(&m_mutex);
    m_lines.clear();
    m_warnings.clear();
  }

 private:
  static LogCapture*& current() {
    static LogCapture* capture = nullptr;
    return capture;
  }
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    LogCapture* capture = current();
    if (!capture) return;
    QMutexLocker lock(&capture->m_mutex);
    capture->m_lines << message;
    if (type == QtWarningMsg || type == QtCriticalMsg || type == QtFatalMsg) capture->m_warnings << message;
  }

  mutable QMutex m_mutex;
  QStringList m_lines;
  QStringList m_warnings;
  QtMessageHandler m_previous = nullptr;
};

}  // namespace diz::testing
