#pragma once

// A receipt photo's picture in its tile: the image scaled to cover the item, cut at its edges.

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QQuickPaintedItem>
#include <QVariant>

namespace diz::plugins::expense_report {

class ExpensePhotoTile : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // A QImage in a variant, as the screens' row models hand it over.
  Q_PROPERTY(QVariant image READ image WRITE setImage NOTIFY imageChanged)

 public:
  explicit ExpensePhotoTile(QQuickItem* parent = nullptr);

  QVariant image() const { return QVariant::fromValue(m_image); }
  void setImage(const QVariant& image);
  void paint(QPainter* painter) override;

 signals:
  void imageChanged();

 private:
  QImage m_image;
};

}  // namespace diz::plugins::expense_report
