#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QPointer>
#include <QQuickPaintedItem>

namespace diz::avatar {

class AvatarCropController;

// The crop screen's picture: the controller's image placed so that its crop square fills the
// frame in the item's middle, the rest dimmed, the frame and its circle guide drawn on top. The
// frame takes the item's shorter side less the margin on each side; the view tells the
// controller its side.
class AvatarCropView : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(diz::avatar::AvatarCropController* controller READ controller WRITE setController NOTIFY controllerChanged)
  Q_PROPERTY(QColor scrimColor READ scrimColor WRITE setScrimColor NOTIFY lookChanged)
  Q_PROPERTY(QColor frameColor READ frameColor WRITE setFrameColor NOTIFY lookChanged)
  Q_PROPERTY(double frameWidth READ frameWidth WRITE setFrameWidth NOTIFY lookChanged)
  Q_PROPERTY(double frameMargin READ frameMargin WRITE setFrameMargin NOTIFY lookChanged)

 public:
  explicit AvatarCropView(QQuickItem* parent = nullptr);

  AvatarCropController* controller() const { return m_controller; }
  void setController(AvatarCropController* controller);
  QColor scrimColor() const { return m_scrimColor; }
  void setScrimColor(const QColor& colour);
  QColor frameColor() const { return m_frameColor; }
  void setFrameColor(const QColor& colour);
  double frameWidth() const { return m_frameWidth; }
  void setFrameWidth(double width);
  double frameMargin() const { return m_frameMargin; }
  void setFrameMargin(double margin);

  void paint(QPainter* painter) override;

 protected:
  void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

 signals:
  void controllerChanged();
  void lookChanged();

 private:
  void updateFrameSide();

  QPointer<AvatarCropController> m_controller;
  QColor m_scrimColor;
  QColor m_frameColor;
  double m_frameWidth = 1;
  double m_frameMargin = 0;
};

}  // namespace diz::avatar
