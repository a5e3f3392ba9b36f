/*
 * Paints the bar anew from its colours and radius whenever one of them really changes; the setters
 * ask for the repaint through update().
 */
#include "chat/view/composer/gradient_track.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace diz::chatview {

void GradientTrack::setColours(const QVariantList& colours) {
  if (colours == m_colours) return;
  m_colours = colours;
  emit coloursChanged();
  update();
}

void GradientTrack::setRadius(qreal radius) {
  if (qFuzzyCompare(radius, m_radius)) return;
  m_radius = radius;
  emit radiusChanged();
  update();
}

void GradientTrack::paint(QPainter* painter) {
  const QRectF area(0, 0, width(), height());
  QLinearGradient gradient(area.topLeft(), area.topRight());
  const qsizetype count = m_colours.size();
  for (qsizetype i = 0; i < count; ++i) {
    // The stops are spread evenly: three colours sit at 0, 0.5 and 1. A single colour goes to 0,
    // which avoids a division by zero and fills the whole bar.
    const qreal position = count > 1 ? qreal(i) / qreal(count - 1) : 0;
    gradient.setColorAt(position, m_colours.at(i).value<QColor>());
  }
  QPainterPath path;
  path.addRoundedRect(area, m_radius, m_radius);
  painter->setRenderHint(QPainter::Antialiasing);
  painter->fillPath(path, gradient);
}

}  // namespace diz::chatview

#include "moc_gradient_track.cpp"  // NOLINT(bugprone-suspicious-include): moc output
