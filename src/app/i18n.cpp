#include "i18n.h"

namespace diz::app {

QString I18n::translate(const QString& source, const QVariantMap& params) {
  if (params.isEmpty()) return source;
  // One pass from left to right, so a filled-in value is never searched for placeholders.
  QString result;
  result.reserve(source.size());
  qsizetype i = 0;
  while (i < source.size()) {
    const qsizetype open = source.indexOf(QLatin1Char('{'), i);
    if (open < 0) break;
    const qsizetype close = source.indexOf(QLatin1Char('}'), open + 1);
    if (close < 0) break;
    const QString name = source.mid(open + 1, close - open - 1);
    const auto value = params.constFind(name);
    if (value == params.constEnd()) {
      // Not ours to fill: keep the brace and look on behind it.
      result += source.mid(i, open + 1 - i);
      i = open + 1;
      continue;
    }
    result += source.mid(i, open - i) + value->toString();
    i = close + 1;
  }
  result += source.mid(i);
  return result;
}

}  // namespace diz::app
