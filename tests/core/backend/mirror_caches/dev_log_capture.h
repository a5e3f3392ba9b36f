/*
 * Replaces the Qt message handler while the object lives, keeps the info messages and finally puts
 * the previous handler back.
 */
#pragma once

// Collects the developer log lines written while it lives.

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace diz::backend::testing {

class DevLogCapture {
 public:
  DevLogCapture() {
    // Set before the handler is installed, as the static handle reaches the object only through
    // this pointer. There is one pointer, so captures must not overlap.
    s_lines = &m_lines;
    m_previous = qInstallMessageHandler(&DevLogCapture::handle);
  }
  ~DevLogCapture() {
    qInstallMessageHandler(m_previous);
    s_lines = nullptr;
  }
  DevLogCapture(const DevLogCapture&) = delete;
  DevLogCapture& operator=(const DevLogCapture&) = delete;

  const QStringList& lines() const { return m_lines; }
  bool contains(const QString& line) const { return m_lines.contains(line); }

 private:
  static void handle(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtInfoMsg && s_lines) s_lines->append(message);
  }

  QStringList m_lines;
  QtMessageHandler m_previous = nullptr;
  static inline QStringList* s_lines = nullptr;
};

}  // namespace diz::backend::testing
