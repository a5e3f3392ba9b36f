#pragma once

// A receipt photo's picture in its tile: the image scaled to cover the item, cut at its edges.

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>

namespace diz::plugins::expense_report {

class ExpensePhotoTile : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)

 public:
  explicit ExpensePhotoTile(QQuickItem* parent = nullptr);

  QImage image() const { return m_image; }
  void setImage(const QImage& image);
  void paint(QPainter* painter) override;

 signals:
  void imageChanged();

 private:
  QImage m_image;
};

}  // namespace diz::plugins::expense_report
