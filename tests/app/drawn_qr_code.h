// A code as a camera would see it: black modules on white with a quiet zone, drawn with the
// app's own encoder.
#pragma once

#include "elements/qr_code_item.h"

#include <QImage>
#include <QPainter>
#include <QString>

namespace diz::testing {

inline QImage drawnQrCode(const QString& text, int moduleSize = 6) {
  const diz::elements::QrModules modules = diz::elements::qrModulesOf(text);
  const int margin = 4;
  const int side = (modules.size + 2 * margin) * moduleSize;
  QImage image(side + 40, side + 20, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  for (int row = 0; row < modules.size; ++row) {
    for (int column = 0; column < modules.size; ++column) {
      if (!modules.at(row, column)) continue;
      painter.fillRect(20 + (margin + column) * moduleSize, 10 + (margin + row) * moduleSize, moduleSize, moduleSize,
                       Qt::black);
    }
  }
  return image;
}

}  // namespace diz::testing
