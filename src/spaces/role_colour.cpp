/*
 * Turns a role's colour text into a QColor: "#3366CC" is read as FF3366CC, giving red 51, green
 * 102, blue 204 and opacity 255.
 */
#include "spaces/role_colour.h"

namespace diz::rooms {

QColor parseRoleColor(const QString& text) {
  QString digits = text;
  digits.remove(QLatin1Char('#'));
  bool ok = false;
  const qulonglong value = (QStringLiteral("FF") + digits).toULongLong(&ok, 16);
  // An empty text needs its own test, since "FF" alone still parses.
  if (!ok || digits.isEmpty()) return QColor(0x72, 0x89, 0xDA);
  const auto part = [value](int shift) { return int((value >> shift) & 0xFF); };
  return QColor(part(16), part(8), part(0), part(24));
}

}  // namespace diz::rooms
