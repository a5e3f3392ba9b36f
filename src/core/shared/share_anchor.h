#pragma once

#include <QRectF>
#include <QSizeF>

#include <optional>

namespace diz::shared {

// A 1 by 1 rectangle whose corner is the centre of a window of that logical size.
QRectF anchorRectFor(QSizeF logicalWindowSize);

// The anchor of the system share sheet: the centre of the app's first window, in logical pixels.
// None while the app has no window.
std::optional<QRectF> shareAnchorRect();

}  // namespace diz::shared
