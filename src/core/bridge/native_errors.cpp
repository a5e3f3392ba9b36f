#include "bridge/native_errors.h"

#include <QRegularExpression>

namespace diz::bridge {

// The core appends its markers after the server's own text, so the last one is the core's.
std::optional<qint64> NativeError::retryAfterMs() const {
  static const QRegularExpression marker(QStringLiteral(R"(\[DIZ_RETRY_AFTER_MS=([0-9]{1,15})\])"));
  std::optional<qint64> last;
  for (auto it = marker.globalMatch(m_nativeText); it.hasNext();) last = it.next().captured(1).toLongLong();
  return last;
}

bool NativeError::softLogout() const { return m_nativeText.contains(QLatin1String(" [DIZ_SOFT_LOGOUT=1]")); }

}  // namespace diz::bridge
