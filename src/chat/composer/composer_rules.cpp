/*
 * Small rules of the composer without any state, each computed from its arguments alone.
 */
#include "chat/composer/composer_rules.h"

#include <QChar>

#include <algorithm>
#include <cmath>

namespace diz::chat {

QString recordedTimeText(qint64 recordedMs) {
  const qint64 ms = std::max<qint64>(0, recordedMs);
  const qint64 minutes = ms / 60000;
  // 65432 ms gives 01:05. Minutes do not roll over into hours, so an hour reads 60:00, and
  // negative times count as zero.
  const qint64 seconds = (ms / 1000) % 60;
  return QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
}

bool isAttachmentTooLarge(const QString& mimeType, qint64 size) {
  if (mimeType.startsWith(QLatin1String("image/"))) return false;
  return size > kMaxAttachmentBytes;
}

bool isEnterEdit(const QString& before, const QString& after) {
  return after.size() == before.size() + 1 && after.count(QLatin1Char('\n')) > before.count(QLatin1Char('\n'));
}

QString uploadPercentText(std::optional<double> progress) {
  if (!progress) return {};
  // Progress outside 0 to 1 is clamped; 0.456 shows as 46 %.
  const double clamped = std::clamp(*progress, 0.0, 1.0);
  return QString::number(std::lround(clamped * 100)) + QStringLiteral(" %");
}

}  // namespace diz::chat
