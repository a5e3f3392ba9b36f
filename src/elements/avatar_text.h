#pragma once

// What the round avatar shows, decided once for every list of the app.

#include <QColor>
#include <QString>

namespace diz::elements {

// "?" for a name that is empty or nothing but "@" and blanks; else the upper-cased first
// character of the first word, or of each of the first two words.
QString userInitials(const QString& name);

// One of eight fixed colours, picked by the sum of the name's UTF-16 code units, so a name
// always gets the same one; `fallback` for the empty name.
QColor avatarColour(const QString& name, const QColor& fallback);

}  // namespace diz::elements
