#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <memory>

class QCamera;
class QMediaCaptureSession;
class QVideoFrame;
class QVideoSink;

namespace diz::calls {

// Where the pictures of an own camera or screen track come from. Each picture goes out on
// `frame`, already cut down to what travels through the media hub.
class FrameSource : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  // The longer side of a travelling picture, in pixels.
  static constexpr int kFrameWidth = 320;
  static constexpr int kFrameHeight = 180;

  // The camera of the device when it has one (by device id; empty: the first), else the moving
  // test picture.
  static std::unique_ptr<FrameSource> camera(const QString& label, const QByteArray& deviceId = {});
  // The screen of that source id (see screenSources); empty: the primary one. A platform that
  // does not let the window system's pictures be taken shows the test picture instead.
  static std::unique_ptr<FrameSource> screen(const QString& label, const QString& sourceId = {});

  // The next camera of the device, when it has more than one; false when there is none to go to.
  virtual bool switchToNextCamera() { return false; }

 signals:
  void frame(const QImage& picture);
};

// A moving test picture: a bar that walks over a dark gradient with the label on it, ten times a
// second.
class TestPictureSource : public FrameSource {
  Q_OBJECT

 public:
  explicit TestPictureSource(QString label, QObject* parent = nullptr);

  // The picture of frame number `step`.
  static QImage pictureOf(const QString& label, int step);

 private:
  QString m_label;
  int m_step = 0;
  QTimer m_timer;
};

// One capturable screen: the id a share names it by and the name shown in the picker.
struct ScreenSource {
  QString id;
  QString name;

  bool operator==(const ScreenSource&) const = default;
};
// The device's screens, in the order the window system lists them; none without a window
// system.
QList<ScreenSource> screenSources();

// A picture as a video frame a QVideoSink takes.
QVideoFrame videoFrameOf(const QImage& picture);

}  // namespace diz::calls
