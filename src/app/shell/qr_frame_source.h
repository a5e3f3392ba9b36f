#pragma once

// Camera frames to QR texts: the default camera through Qt Multimedia, each frame decoded off
// the UI thread. One decode runs at a time; frames that come meanwhile are dropped.

#include <QImage>
#include <QMediaCaptureSession>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVideoSink>

#include <memory>

class QCamera;
class QVideoFrame;

namespace diz::app {

// The texts of the QR codes found in the image (none when it holds none).
QStringList decodeQrCodes(const QImage& image);

class QrFrameSource : public QObject {
  Q_OBJECT

 public:
  explicit QrFrameSource(QObject* parent = nullptr);
  ~QrFrameSource() override;

  // Starts the default camera, its picture shown on `preview` when given; false when there is
  // none or it does not start.
  bool start(QVideoSink* preview = nullptr);
  void stop();
  bool running() const { return m_running; }
  // A frame as the camera hands it on (also how tests draw theirs).
  void feed(const QImage& frame);

 signals:
  void codesDetected(QStringList texts);
  void cameraFailed();

 private:
  void onFrame(const QVideoFrame& frame);

  std::unique_ptr<QCamera> m_camera;
  QMediaCaptureSession m_session;
  QPointer<QVideoSink> m_sink;
  std::unique_ptr<QVideoSink> m_ownSink;
  bool m_running = false;
  bool m_decoding = false;
};

}  // namespace diz::app
