#include "shared/share_anchor.h"

#include <QGuiApplication>
#include <QWindow>

namespace diz::shared {

QRectF anchorRectFor(QSizeF logicalWindowSize) {
  return {QPointF(logicalWindowSize.width() / 2, logicalWindowSize.height() / 2), QSizeF(1, 1)};
}

std::optional<QRectF> shareAnchorRect() {
  const QWindowList windows = QGuiApplication::topLevelWindows();
  if (windows.isEmpty()) return std::nullopt;
  // A window's size is in logical pixels already: its physical size over its pixel ratio.
  return anchorRectFor(QSizeF(windows.first()->size()));
}

}  // namespace diz::shared
