#pragma once

#include <QColor>
#include <QString>

namespace diz::settings {

// Colours kept as text (themes, the manifest, the preferences): "#" and 3, 6 or 8 hexadecimal
// digits, red, green, blue, then alpha. A text of another length or with other characters gives
// the fallback colour, opaque #3380B2.
QColor parseHexColor(const QString& text);
// "#RRGGBBAA" in upper case; parseHexColor of it gives the same colour.
QString colorToHexText(const QColor& colour);
// sqrt(0.299 r² + 0.587 g² + 0.114 b²), 0 … 1; alpha plays no part.
double perceivedBrightness(const QColor& colour);

struct Hsv {
  double hue = 0;         // 0 … 360
  double saturation = 0;  // 0 … 1
  double value = 0;       // 0 … 1
};
Hsv colorToHsv(const QColor& colour);
// Opaque; the arguments are clamped first.
QColor colorFromHsv(double hue, double saturation, double value);

inline const QColor kFallbackColour = QColor(0x33, 0x80, 0xB2);

}  // namespace diz::settings
