#include "log/dev_log.h"

#include <QDebug>

namespace diz::log {

void devLog(const QString& tag, const QString& text) {
  qInfo().noquote() << QLatin1Char('[') + tag + QLatin1Char(']') + QLatin1Char(' ') + text;
}

void devLog(const QString& text) { qInfo().noquote() << text; }

}  // namespace diz::log
