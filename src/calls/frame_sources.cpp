/*
 * Supplies the pictures of own camera and screen tracks: from a real camera, from timed grabs of a
 * screen, or drawn as a moving test picture where neither can be had. The factory functions pick
 * the source, and each source hands its pictures out on the frame signal. Real devices are asked
 * for only under a GUI application. videoFrameOf turns such a picture into what a video sink
 * displays.
 */
#include "calls/frame_sources.h"

#include <QCamera>
#include <QCameraDevice>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QMediaCaptureSession>
#include <QMediaDevices>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QVideoFrame>
#include <QVideoSink>

#include <cstring>

namespace diz::calls {

namespace {

// The cast gives null under a plain QCoreApplication or with no application at all; screens,
// pixmaps and fonts need a QGuiApplication.
bool hasWindowSystem() { return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr; }

// Fits a picture into 320 by 180 and keeps its proportions: 1920 by 1200 is bound by its height
// and becomes 288 by 180. Smaller pictures are enlarged. A null picture stays null.
QImage fitted(const QImage& picture) {
  if (picture.isNull()) return {};
  return picture.scaled(FrameSource::kFrameWidth, FrameSource::kFrameHeight, Qt::KeepAspectRatio,
                        Qt::SmoothTransformation);
}

// The device's camera through Qt Multimedia; each new picture of the sink goes out.
class CameraSource : public FrameSource {
 public:
  CameraSource(const QCameraDevice& device, QObject* parent = nullptr) : FrameSource(parent) {
    m_session.setVideoSink(&m_sink);
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& captured) {
      const QImage picture = fitted(captured.toImage());
      if (!picture.isNull()) emit frame(picture);
    });
    // Comes last, when the sink is already connected, so the first picture is not missed.
    open(device);
  }

  bool switchToNextCamera() override {
    const QList<QCameraDevice> cameras = QMediaDevices::videoInputs();
    if (cameras.size() < 2 || !m_camera) return false;
    // The modulo wraps round: with three cameras, index 2 leads to (2 + 1) % 3 = 0. A camera that
    // has since been unplugged gives -1, which leads to index 0 as well.
    qsizetype at = cameras.indexOf(m_camera->cameraDevice());
    open(cameras.at((at + 1) % cameras.size()));
    return true;
  }

 private:
  // Replaces only the camera; session and sink stay, so the connection made in the constructor
  // also serves the next camera.
  void open(const QCameraDevice& device) {
    m_camera = std::make_unique<QCamera>(device);
    m_session.setCamera(m_camera.get());
    m_camera->start();
  }

  QMediaCaptureSession m_session;
  QVideoSink m_sink;
  std::unique_ptr<QCamera> m_camera;
};

// Pictures of a whole screen, five a second; the test picture where the window system gives
// none.
class ScreenGrabSource : public FrameSource {
 public:
  ScreenGrabSource(QString label, QString sourceId, QObject* parent = nullptr)
      : FrameSource(parent), m_label(std::move(label)), m_sourceId(std::move(sourceId)) {
    m_timer.setInterval(200);
    connect(&m_timer, &QTimer::timeout, this, [this] { grab(); });
    m_timer.start();
    // Sends the first picture without the 200 ms wait, but from the event loop, so the creator has
    // time to connect to the signal.
    QTimer::singleShot(0, this, [this] { grab(); });
  }

 private:
  void grab() {
    // Looked up again for each grab, as screens can come and go. An empty or unknown id leaves
    // this null and leads to the primary screen.
    QScreen* screen = nullptr;
    if (hasWindowSystem()) {
      for (QScreen* candidate : QGuiApplication::screens()) {
        if (candidate->name() == m_sourceId) screen = candidate;
      }
      if (!screen) screen = QGuiApplication::primaryScreen();
    }
    QImage picture = screen ? fitted(screen->grabWindow(0).toImage()) : QImage();
    if (picture.isNull()) picture = TestPictureSource::pictureOf(m_label, m_step);
    // Counts real grabs too, so the bar of the test picture moves on whenever it has to step in.
    ++m_step;
    emit frame(picture);
  }

  QString m_label;
  QString m_sourceId;
  int m_step = 0;
  QTimer m_timer;
};

}  // namespace

std::unique_ptr<FrameSource> FrameSource::camera(const QString& label, const QByteArray& deviceId) {
  // Stays empty without a window system, which leads to the test picture below. A given id that
  // matches no camera leads there too, not to some other camera.
  const QList<QCameraDevice> cameras = hasWindowSystem() ? QMediaDevices::videoInputs() : QList<QCameraDevice>();
  for (const QCameraDevice& device : cameras) {
    if (deviceId.isEmpty() || device.id() == deviceId) return std::make_unique<CameraSource>(device);
  }
  return std::make_unique<TestPictureSource>(label);
}

std::unique_ptr<FrameSource> FrameSource::screen(const QString& label, const QString& sourceId) {
  return std::make_unique<ScreenGrabSource>(label, sourceId);
}

TestPictureSource::TestPictureSource(QString label, QObject* parent) : FrameSource(parent), m_label(std::move(label)) {
  m_timer.setInterval(100);
  connect(&m_timer, &QTimer::timeout, this, [this] { emit frame(pictureOf(m_label, m_step++)); });
  m_timer.start();
  QTimer::singleShot(0, this, [this] { emit frame(pictureOf(m_label, m_step++)); });
}

QImage TestPictureSource::pictureOf(const QString& label, int step) {
  QImage picture(kFrameWidth, kFrameHeight, QImage::Format_ARGB32);
  QPainter painter(&picture);
  QLinearGradient background(0, 0, kFrameWidth, kFrameHeight);
  background.setColorAt(0, QColor(0x1E, 0x3A, 0x5F));
  background.setColorAt(1, QColor(0x0B, 0x13, 0x20));
  painter.fillRect(picture.rect(), background);
  // The bar walks from left to right and starts over.
  const int barWidth = kFrameWidth / 8;
  // The bar is 40 pixels wide and moves 8 per step. Step 0 gives -40, just outside the left edge,
  // step 5 gives 0 and step 44 gives 312; step 45 is back at -40, so a round takes 4.5 seconds at
  // ten pictures a second.
  const int x = (step * 8) % (kFrameWidth + barWidth) - barWidth;
  painter.fillRect(x, 0, barWidth, kFrameHeight, QColor(0x4F, 0xC3, 0xF7));
  // Text needs the window system's fonts.
  if (hasWindowSystem() && !label.isEmpty()) {
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(18);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, label);
  }
  painter.end();
  return picture;
}

QList<ScreenSource> screenSources() {
  QList<ScreenSource> sources;
  if (!hasWindowSystem()) return sources;
  // The screen's name serves as id as well, and the grabbing source compares it with the names of
  // the screens.
  for (QScreen* screen : QGuiApplication::screens()) sources.append(ScreenSource{screen->name(), screen->name()});
  return sources;
}

QVideoFrame videoFrameOf(const QImage& picture) {
  if (picture.isNull()) return {};
  // ARGB32 lies in memory as B, G, R, A on every machine this builds for.
  const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
  QVideoFrame frame(QVideoFrameFormat(argb.size(), QVideoFrameFormat::Format_BGRA8888));
  // The memory of a frame can be written only while it is mapped; if that fails, the caller gets
  // an invalid frame.
  if (!frame.map(QVideoFrame::WriteOnly)) return {};
  // Image and frame may pad their rows differently, so rows are copied one by one, and no more
  // than the shorter row holds. A 320 pixel row has 320 * 4 = 1280 bytes of picture.
  const qsizetype rowBytes = std::min<qsizetype>(argb.bytesPerLine(), frame.bytesPerLine(0));
  for (int y = 0; y < argb.height(); ++y) {
    std::memcpy(frame.bits(0) + qsizetype(y) * frame.bytesPerLine(0), argb.constScanLine(y), size_t(rowBytes));
  }
  frame.unmap();
  return frame;
}

}  // namespace diz::calls

#include "moc_frame_sources.cpp"  // NOLINT(bugprone-suspicious-include): moc output
