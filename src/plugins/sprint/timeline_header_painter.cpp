/*
 * Works out month and Monday labels and Monday grid positions from a start day, a day count and a
 * pixel width per day, and paints them. Two static functions do the date arithmetic without a
 * painter, and paint() calls them afresh from the members each time, so no computed position is
 * kept. A setter ignores an equal value; otherwise it stores the new one and calls changedScale(),
 * which notifies and schedules the repaint.
 */
#include "plugins/sprint/timeline_header_painter.h"

#include <QFont>
#include <QPainter>

namespace diz::sprint {

TimelineHeaderPainter::TimelineHeaderPainter(QQuickItem* parent) : QQuickPaintedItem(parent) {}

// One day can give two labels at the same x, the month first: a start on Monday 1 June 2026 gives
// the month and "1.6." both at x 0, and at 18 px a day the next Monday, "8.6.", stands at 126.
QList<TimelineHeaderPainter::Label> TimelineHeaderPainter::labelsOf(const QDate& start, int days, int dayWidth,
                                                                    const QLocale& locale) {
  QList<Label> labels;
  // The start is invalid until one is set, or when its text did not parse; the scale then stays
  // empty.
  if (!start.isValid()) return labels;
  for (int i = 0; i < days; ++i) {
    const QDate day = start.addDays(i);
    // The first day gets its month even in mid-month, so that the scale never begins unnamed.
    if (i == 0 || day.day() == 1) {
      labels.append(Label{i * dayWidth, locale.toString(day, QStringLiteral("MMM yyyy")), true});
    }
    if (day.dayOfWeek() == Qt::Monday) {
      labels.append(Label{i * dayWidth, QStringLiteral("%1.%2.").arg(day.day()).arg(day.month()), false});
    }
  }
  return labels;
}

QList<int> TimelineHeaderPainter::mondayLines(const QDate& start, int days, int dayWidth) {
  QList<int> lines;
  if (!start.isValid()) return lines;
  for (int i = 0; i < days; ++i) {
    if (start.addDays(i).dayOfWeek() == Qt::Monday) lines.append(i * dayWidth);
  }
  return lines;
}

void TimelineHeaderPainter::changedScale() {
  emit scaleChanged();
  update();
}

void TimelineHeaderPainter::setScaleStart(const QDate& start) {
  if (start == m_start) return;
  m_start = start;
  changedScale();
}

void TimelineHeaderPainter::setDays(int days) {
  if (days == m_days) return;
  m_days = days;
  changedScale();
}

void TimelineHeaderPainter::setDayWidth(int width) {
  if (width == m_dayWidth) return;
  m_dayWidth = width;
  changedScale();
}

void TimelineHeaderPainter::setHeaderHeight(int height) {
  if (height == m_headerHeight) return;
  m_headerHeight = height;
  changedScale();
}

void TimelineHeaderPainter::setLanguageCode(const QString& code) {
  if (code == m_language) return;
  m_language = code;
  changedScale();
}

void TimelineHeaderPainter::setTextColor(const QColor& colour) {
  if (colour == m_text) return;
  m_text = colour;
  changedScale();
}

void TimelineHeaderPainter::setLineColor(const QColor& colour) {
  if (colour == m_line) return;
  m_line = colour;
  changedScale();
}

void TimelineHeaderPainter::paint(QPainter* painter) {
  painter->setPen(QPen(m_line, 1));
  for (const int x : mondayLines(m_start, m_days, m_dayWidth)) {
    // The half pixel puts the 1 px line on the middle of its pixel column.
    painter->drawLine(QPointF(x + 0.5, m_headerHeight), QPointF(x + 0.5, height()));
  }
  QFont small = painter->font();
  small.setPixelSize(9);
  small.setBold(false);
  QFont month = small;
  month.setPixelSize(11);
  month.setBold(true);
  painter->setPen(m_text);
  for (const Label& label : labelsOf(m_start, m_days, m_dayWidth, QLocale(m_language))) {
    painter->setFont(label.month ? month : small);
    // The months on the upper line, the Mondays on the lower one.
    const int baseline = label.month ? 16 : m_headerHeight - 8;
    // With a header of 44 the Mondays' baseline is 36; the months' stays at 16 whatever the
    // height.
    painter->drawText(QPointF(label.x + 2, baseline), label.text);
  }
}

}  // namespace diz::sprint
