/*
 * Paints a bubble from a fill colour and a decoration map. A setter that changes its value
 * schedules a repaint, and paint() reads the map afresh and draws shadow, fill and border along
 * one path, in that order, so that each covers the one before. Missing keys read as 0 or false, so
 * an empty map gives a plain rectangle with square corners.
 */
#include "chat/view/messages/bubble_frame.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace diz::chatview {

namespace {

// A rectangle whose corners each have their own radius, kept inside half the shorter side.
QPainterPath roundedPath(const QRectF& box, qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft) {
  // In a box of 100 by 30 a radius is at most 15, so two corners on one side can meet but not
  // overlap.
  const qreal most = std::min(box.width(), box.height()) / 2;
  const auto clampRadius = [most](qreal r) { return std::clamp(r, 0.0, most); };
  topLeft = clampRadius(topLeft);
  topRight = clampRadius(topRight);
  bottomRight = clampRadius(bottomRight);
  bottomLeft = clampRadius(bottomLeft);
  QPainterPath path;
  path.moveTo(box.left() + topLeft, box.top());
  path.lineTo(box.right() - topRight, box.top());
  // The square holds the whole circle of the corner, hence twice the radius. Angles count
  // counter-clockwise from three o'clock, so 90 with a sweep of -90 runs clockwise from the top to
  // the right side. With radius 0 the straight lines meet in the corner itself.
  path.arcTo(QRectF(box.right() - 2 * topRight, box.top(), 2 * topRight, 2 * topRight), 90, -90);
  path.lineTo(box.right(), box.bottom() - bottomRight);
  path.arcTo(QRectF(box.right() - 2 * bottomRight, box.bottom() - 2 * bottomRight, 2 * bottomRight, 2 * bottomRight), 0,
             -90);
  path.lineTo(box.left() + bottomLeft, box.bottom());
  path.arcTo(QRectF(box.left(), box.bottom() - 2 * bottomLeft, 2 * bottomLeft, 2 * bottomLeft), 270, -90);
  path.lineTo(box.left(), box.top() + topLeft);
  path.arcTo(QRectF(box.left(), box.top(), 2 * topLeft, 2 * topLeft), 180, -90);
  path.closeSubpath();
  return path;
}

constexpr int kShadowSteps = 4;

}  // namespace

BubbleFrame::BubbleFrame(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

void BubbleFrame::setFill(const QColor& fill) {
  // An equal value ends here, so a QML binding that evaluates to the same colour costs no repaint.
  if (fill == m_fill) return;
  m_fill = fill;
  emit changed();
  update();
}

void BubbleFrame::setDecoration(const QVariantMap& decoration) {
  if (decoration == m_decoration) return;
  m_decoration = decoration;
  emit changed();
  update();
}

void BubbleFrame::paint(QPainter* painter) {
  const auto number = [this](const char* key) { return m_decoration.value(QLatin1String(key)).toReal(); };
  painter->setRenderHint(QPainter::Antialiasing);
  // Stays 0 without hasShadow, whatever shadowBlur says, so the later tests of blur also decide
  // whether there is a shadow at all.
  const qreal blur = m_decoration.value(QStringLiteral("hasShadow")).toBool() ? number("shadowBlur") : 0;
  const qreal shadowY = number("shadowY");
  // The shadow falls outside the bubble: the item leaves it room on every side.
  const qreal room = blur > 0 ? blur + std::abs(shadowY) : 0;
  // With a blur of 8 and an offset of 2 the room is 10, and an item of 200 by 60 paints a bubble
  // of 180 by 40.
  const QRectF box = boundingRect().adjusted(room, room, -room, -room);
  // An item smaller than its room gives a negative size, and roundedPath() would then call
  // std::clamp with an upper bound below 0, which is undefined.
  if (!box.isValid()) return;
  const QPainterPath path =
      roundedPath(box, number("topLeft"), number("topRight"), number("bottomRight"), number("bottomLeft"));
  if (blur > 0) {
    // A soft edge from a few widening strokes of the shadow colour, offset downwards.
    QColor shadow = m_decoration.value(QStringLiteral("shadowColour")).value<QColor>();
    // Each pass gets a quarter of the opacity, as the passes lie over each other and add up
    // towards the bubble.
    const float alpha = shadow.alphaF() / kShadowSteps;
    painter->save();
    painter->translate(0, shadowY);
    // For a blur of 8 the pens are 8, 6, 4 and 2 wide. Half of each lies outside the path, so the
    // shadow reaches out 4, 3, 2 and 1.
    for (int step = kShadowSteps; step >= 1; --step) {
      shadow.setAlphaF(alpha);
      painter->setPen(QPen(shadow, blur * step / kShadowSteps, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter->setBrush(shadow);
      painter->drawPath(path);
    }
    painter->restore();
  }
  // The fill covers the inner part of the shadow; a translucent fill lets it show through.
  painter->setPen(Qt::NoPen);
  painter->setBrush(m_fill);
  painter->drawPath(path);
  const qreal borderWidth = number("borderWidth");
  if (borderWidth > 0) {
    const QColor border = m_decoration.value(QStringLiteral("borderColour")).value<QColor>();
    painter->setBrush(Qt::NoBrush);
    // The pen is centred on the path: of a width of 2, 1 lies over the fill and 1 outside it.
    painter->setPen(QPen(border, borderWidth));
    painter->drawPath(path);
  }
}

}  // namespace diz::chatview

#include "moc_bubble_frame.cpp"  // NOLINT(bugprone-suspicious-include): moc output
