#include "log/log_text.h"

#include <QRegularExpression>

namespace diz::log {

namespace {
constexpr qsizetype kShortIdLength = 8;
constexpr qsizetype kLineLength = 160;
}  // namespace

QString shortEventId(const QString& id) {
  if (id.size() <= kShortIdLength) return id;
  return QChar(0x2026) + id.right(kShortIdLength);
}

QString oneLineLogText(const QString& text) {
  static const QRegularExpression kSpace(QStringLiteral("\\s+"));
  QString line = text;
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  line.replace(kSpace, QStringLiteral(" "));
  if (line.size() > kLineLength) line = line.left(kLineLength) + QChar(0x2026);
  return line;
}

}  // namespace diz::log
