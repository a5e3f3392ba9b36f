/*
 * Encodes a text as a QR code with libqrencode and paints its dark modules as squares. setText()
 * does the encoding once and keeps the module grid, so that paint() only reads it and a repaint or
 * a new colour needs no new encoding.
 */
#include "elements/qr_code_item.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

namespace diz::elements {

QrModules qrModulesOf(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  if (bytes.isEmpty()) return {};
  // The library allocates the code, so the pointer frees it with QRcode_free on each way out.
  const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
      QRcode_encodeData(int(bytes.size()), reinterpret_cast<const unsigned char*>(bytes.constData()), 0, QR_ECLEVEL_M),
      &QRcode_free);
  if (!code) return {};
  QrModules modules;
  modules.size = code->width;
  modules.dark.resize(qsizetype(code->width) * code->width);
  for (qsizetype i = 0; i < modules.dark.size(); ++i) {
    // The lowest bit of each byte says whether the module is dark.
    modules.dark[i] = (code->data[i] & 1U) != 0;
  }
  return modules;
}

void QrCodeItem::setText(const QString& text) {
  if (text == m_text) return;
  m_text = text;
  // The grid must be new before textChanged goes out, because moduleCount notifies through the
  // same signal.
  m_modules = qrModulesOf(text);
  emit textChanged();
  update();
}

void QrCodeItem::setColour(const QColor& colour) {
  if (colour == m_colour) return;
  m_colour = colour;
  emit colourChanged();
  update();
}

void QrCodeItem::paint(QPainter* painter) {
  if (m_modules.size == 0) return;
  // The shorter edge sets the scale: 21 modules in a 210 by 300 item are 10 wide each, drawn from
  // the top left.
  const qreal side = std::min(width(), height());
  const qreal module = side / m_modules.size;
  painter->setPen(Qt::NoPen);
  painter->setBrush(m_colour);
  for (int row = 0; row < m_modules.size; ++row) {
    for (int column = 0; column < m_modules.size; ++column) {
      if (m_modules.at(row, column)) painter->drawRect(QRectF(column * module, row * module, module, module));
    }
  }
}

}  // namespace diz::elements

#include "moc_qr_code_item.cpp"  // NOLINT(bugprone-suspicious-include): moc output
