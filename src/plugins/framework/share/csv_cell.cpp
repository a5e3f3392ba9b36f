#include "plugins/framework/share/csv_cell.h"

namespace diz::plugins {

QString csvCell(const QString& text) {
  QString cell = text;
  cell.replace(QLatin1Char(';'), QLatin1Char(','));
  cell.replace(QLatin1Char('\n'), QLatin1Char(' '));
  // Checked before the carriage return turns into a blank.
  const bool formula = !cell.isEmpty() && QStringLiteral("=+-@\t\r").contains(cell.front());
  cell.replace(QLatin1Char('\r'), QLatin1Char(' '));
  return formula ? QLatin1Char('\'') + cell : cell;
}

}  // namespace diz::plugins
