/*
 * Turns recorded strokes into a drawn path and collects new ones. SignatureView parses its variant
 * list once in setStrokes() and scales the parsed numbers to the item's size at each paint;
 * SignaturePadController gathers points as they come and signals each change.
 */
#include "shared/signature_view.h"

#include <QPainter>
#include <QPen>

#include <algorithm>

namespace diz::shared {

QPainterPath signaturePath(const SignatureStrokes& strokes, const QSizeF& size) {
  QPainterPath path;
  for (const QList<double>& stroke : strokes) {
    if (stroke.size() < 2) continue;
    path.moveTo(stroke[0] * size.width(), stroke[1] * size.height());
    // Two numbers make a point, and moveTo has used the first pair. {0.1, 0.2, 0.5, 0.6, 0.9} at
    // 200 by 100 moves to (20, 20), draws to (100, 60) and stops at i = 4, where no y is left.
    for (qsizetype i = 2; i + 1 < stroke.size(); i += 2) {
      path.lineTo(stroke[i] * size.width(), stroke[i + 1] * size.height());
    }
  }
  return path;
}

SignatureStrokes signatureStrokesOf(const QVariantList& strokes) {
  SignatureStrokes parsed;
  parsed.reserve(strokes.size());
  for (const QVariant& stroke : strokes) {
    QList<double> numbers;
    // An entry that is not a number becomes 0, so the places in the list do not shift.
    for (const QVariant& number : stroke.toList()) numbers << number.toDouble();
    parsed << numbers;
  }
  return parsed;
}

SignatureView::SignatureView(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void SignatureView::setStrokes(const QVariantList& strokes) {
  if (strokes == m_strokes) return;
  m_strokes = strokes;
  m_parsed = signatureStrokesOf(strokes);
  emit strokesChanged();
  update();
}

void SignatureView::paint(QPainter* painter) {
  QPen pen{QColor::fromRgba(kInkColour)};
  pen.setWidthF(kLineWidth);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setPen(pen);
  painter->setBrush(Qt::NoBrush);
  painter->drawPath(signaturePath(m_parsed, size()));
}

bool SignaturePadController::isEmpty() const {
  return std::none_of(m_strokes.cbegin(), m_strokes.cend(), [](const QList<QPointF>& s) { return s.size() >= 2; });
}

void SignaturePadController::beginStroke(QPointF point) {
  m_strokes.append(QList<QPointF>{point});
  emit changed();
}

void SignaturePadController::extendStroke(QPointF point) {
  // A move without a begin, such as after clear() in mid-drag, opens a stroke.
  if (m_strokes.isEmpty()) {
    beginStroke(point);
    return;
  }
  m_strokes.last().append(point);
  emit changed();
}

void SignaturePadController::clear() {
  m_strokes.clear();
  emit changed();
}

}  // namespace diz::shared

#include "moc_signature_view.cpp"  // NOLINT(bugprone-suspicious-include): moc output
