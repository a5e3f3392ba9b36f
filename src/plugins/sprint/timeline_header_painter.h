#pragma once

// The day scale of the sprint timeline, painted: at each Monday a grid line from the header's
// lower edge to the bottom and the label "3.6." in size 9, at the scale's first day and at each
// first of a month the month and year ("MMM yyyy") in size 11 bold, in the app's language.
// Repaints when the scale, the language or the colours change.

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QDate>
#include <QList>
#include <QLocale>
#include <QQuickPaintedItem>
#include <QString>

namespace diz::sprint {

class TimelineHeaderPainter : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // The scale's first day, "yyyy-MM-dd".
  Q_PROPERTY(QString scaleStart READ scaleStartText WRITE setScaleStartText NOTIFY scaleChanged)
  Q_PROPERTY(int days READ days WRITE setDays NOTIFY scaleChanged)
  Q_PROPERTY(int dayWidth READ dayWidth WRITE setDayWidth NOTIFY scaleChanged)
  Q_PROPERTY(int headerHeight READ headerHeight WRITE setHeaderHeight NOTIFY scaleChanged)
  // A language code of the app ("de", "en", ...).
  Q_PROPERTY(QString languageCode READ languageCode WRITE setLanguageCode NOTIFY scaleChanged)
  Q_PROPERTY(QColor textColor READ textColor WRITE setTextColor NOTIFY scaleChanged)
  Q_PROPERTY(QColor lineColor READ lineColor WRITE setLineColor NOTIFY scaleChanged)

 public:
  explicit TimelineHeaderPainter(QQuickItem* parent = nullptr);

  // One label of the scale at its x; `month` for the "MMM yyyy" ones.
  struct Label {
    int x = 0;
    QString text;
    bool month = false;
    bool operator==(const Label&) const = default;
  };
  static QList<Label> labelsOf(const QDate& start, int days, int dayWidth, const QLocale& locale);
  // The x of every Monday's grid line.
  static QList<int> mondayLines(const QDate& start, int days, int dayWidth);

  QDate scaleStart() const { return m_start; }
  void setScaleStart(const QDate& start);
  QString scaleStartText() const { return m_start.toString(Qt::ISODate); }
  void setScaleStartText(const QString& day) { setScaleStart(QDate::fromString(day, Qt::ISODate)); }
  int days() const { return m_days; }
  void setDays(int days);
  int dayWidth() const { return m_dayWidth; }
  void setDayWidth(int width);
  int headerHeight() const { return m_headerHeight; }
  void setHeaderHeight(int height);
  QString languageCode() const { return m_language; }
  void setLanguageCode(const QString& code);
  QColor textColor() const { return m_text; }
  void setTextColor(const QColor& colour);
  QColor lineColor() const { return m_line; }
  void setLineColor(const QColor& colour);

  void paint(QPainter* painter) override;

 signals:
  void scaleChanged();

 private:
  void changedScale();

  QDate m_start;
  int m_days = 0;
  int m_dayWidth = 18;
  int m_headerHeight = 44;
  QString m_language = QStringLiteral("de");
  QColor m_text;
  QColor m_line;
};

}  // namespace diz::sprint
