#pragma once

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QTimer>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <optional>

#include "backend/base/lifetime_token.h"

namespace diz::avatar {

// The crop screen "Bild zuschneiden": a square frame over the image that the user moves and
// zooms, and the crop of what it covers. The frame stands still on the screen; the image moves
// under it, so dragging the image right shows more of its left.
class AvatarCropController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QImage image READ image NOTIFY imageChanged)
  Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageChanged)
  // The frame's side on the screen, in view pixels; the screen sets it from its layout.
  Q_PROPERTY(double frameSide READ frameSide WRITE setFrameSide NOTIFY frameSideChanged)
  Q_PROPERTY(double zoom READ zoom NOTIFY cropChanged)
  // The part of the image the frame covers, in image pixels.
  Q_PROPERTY(QRect cropRect READ cropRect NOTIFY cropChanged)
  // View pixels per image pixel.
  Q_PROPERTY(double viewScale READ viewScale NOTIFY cropChanged)
  Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
  // "Fehler" shows for 4 s after a failed crop.
  Q_PROPERTY(bool failureShown READ failureShown NOTIFY failureShownChanged)

 public:
  using Cropper = std::function<std::optional<QByteArray>(QImage image, QRect rectangle)>;
  static constexpr std::chrono::milliseconds kFailureShownFor{4000};
  // Zoom per wheel notch or +/- key.
  static constexpr double kZoomStep = 1.25;
  // An arrow key moves the frame by this share of its side.
  static constexpr double kKeyStep = 0.05;

  explicit AvatarCropController(QObject* parent = nullptr);

  QImage image() const { return m_image; }
  QSize imageSize() const { return m_image.size(); }
  // A new image, framed in its middle at zoom 1.
  void setImage(QImage image);
  double frameSide() const { return m_frameSide; }
  void setFrameSide(double side);
  double zoom() const { return m_zoom; }
  QRect cropRect() const;
  // The crop square in image pixels, unrounded, for drawing.
  QRectF cropSquare() const;
  double viewScale() const;
  bool busy() const { return m_busy; }
  bool failureShown() const { return m_failureTimer.isActive(); }
  // The crop itself; cropImage unless a test brings its own. Runs on a worker thread.
  void setCropper(Cropper cropper) { m_cropper = std::move(cropper); }

  // The image dragged by this many view pixels.
  Q_INVOKABLE void dragBy(double dx, double dy);
  // The frame moved by whole key steps (an arrow key: one step in its direction).
  Q_INVOKABLE void stepFrame(int stepsRight, int stepsDown);
  // Zoomed by this factor around the frame's centre (>1 zooms in).
  Q_INVOKABLE void zoomBy(double factor);
  Q_INVOKABLE void zoomIn() { zoomBy(kZoomStep); }
  Q_INVOKABLE void zoomOut() { zoomBy(1 / kZoomStep); }
  // Crops what the frame covers: answered on success, "Fehler" on failure (the screen stays).
  Q_INVOKABLE void confirm();
  // The user leaves without a picture.
  Q_INVOKABLE void leave();

 signals:
  void imageChanged();
  void frameSideChanged();
  void cropChanged();
  void busyChanged();
  void failureShownChanged();
  void answered(QByteArray bytes);
  void left();

 private:
  QCoro::Task<void> crop(QImage image, QRect rectangle);
  void moveCentre(QPointF by);
  void setBusy(bool busy);

  QImage m_image;
  QPointF m_centre;
  double m_zoom = 1.0;
  double m_frameSide = 0;
  bool m_busy = false;
  Cropper m_cropper;
  QTimer m_failureTimer;
  backend::LifetimeToken m_lifetime{"AvatarCropController"};
};

}  // namespace diz::avatar
