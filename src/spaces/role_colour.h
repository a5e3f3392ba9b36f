#pragma once

// The one reader of a role's colour text, for every screen that draws a role: every "#" goes,
// "FF" is put in front and the rest is read as a hexadecimal number (bits 24 to 31 the
// opacity, then red, green and blue); a text that is not one gives the opaque #7289DA.

#include <QColor>
#include <QString>

namespace diz::rooms {

QColor parseRoleColor(const QString& text);

}  // namespace diz::rooms
