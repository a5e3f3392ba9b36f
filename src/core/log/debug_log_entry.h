#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace diz::log {

// One line of the debug protocol.
struct DebugLogEntry {
  QDateTime time;
  QString text;
  // True for native calls and plain notes, false for fallbacks.
  bool native = true;
  std::optional<QString> detail;

  // "HH:mm:ss  NATV  text" or "HH:mm:ss  SDK   text  — detail".
  QString format() const;
};

}  // namespace diz::log
