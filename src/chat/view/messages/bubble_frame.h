#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QQuickPaintedItem>
#include <QVariantMap>

namespace diz::chatview {

// The fill of a chat bubble with four corner radii of their own, its border and its shadow, as
// BubbleRules.decoration describes them.
class BubbleFrame : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QColor fill READ fill WRITE setFill NOTIFY changed)
  Q_PROPERTY(QVariantMap decoration READ decoration WRITE setDecoration NOTIFY changed)

 public:
  explicit BubbleFrame(QQuickItem* parent = nullptr);

  QColor fill() const { return m_fill; }
  void setFill(const QColor& fill);
  QVariantMap decoration() const { return m_decoration; }
  void setDecoration(const QVariantMap& decoration);

  void paint(QPainter* painter) override;

 signals:
  void changed();

 private:
  QColor m_fill;
  QVariantMap m_decoration;
};

}  // namespace diz::chatview
