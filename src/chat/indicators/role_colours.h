#pragma once

// The colours of roles and the shared colour controls.

#include <QColor>
#include <QString>
#include <QStringList>

namespace diz::chat {

// The ten colours a role's colour is chosen from, in the row's order.
QStringList roleColourChoices();
// "#RRGGBB" opaque; "#AARRGGBB" with its alpha; the short form "#RGB" doubled digit by digit
// to "#RRGGBB" (opaque, never a transparent colour); anything else #7289DA.
QColor parseSolidHexColour(const QString& text);

// A gradient slider of width `width` pressed at x: the value x / width within 0..1 (0 on a
// slider without width).
double gradientSliderValue(double x, double width);
// Where the thumb's left edge sits for a value on a slider of width `width` with a thumb of
// `thumb` wide: value (within 0..1) times the free width, never outside the track.
double gradientSliderThumbX(double value, double width, double thumb);

}  // namespace diz::chat
