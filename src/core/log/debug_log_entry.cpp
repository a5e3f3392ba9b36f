#include "log/debug_log_entry.h"

namespace diz::log {

namespace {
// Both markers are four characters wide so the texts line up in the protocol.
const QString kNativeMarker = QStringLiteral("NATV");
const QString kFallbackMarker = QStringLiteral("SDK ");
const QString kGap = QStringLiteral("  ");
}  // namespace

QString DebugLogEntry::format() const {
  QString line = time.time().toString(QStringLiteral("HH:mm:ss")) + kGap + (native ? kNativeMarker : kFallbackMarker) +
                 kGap + text;
  if (detail) line += kGap + QStringLiteral("— ") + *detail;
  return line;
}

}  // namespace diz::log
