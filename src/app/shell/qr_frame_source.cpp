/*
 * Turns camera pictures into the texts of their QR codes. start() connects the default camera
 * through the capture session to a video sink, whose frames pass through onFrame() to feed(). The
 * decode runs on the thread pool and its result returns to the object's thread, where
 * codesDetected is emitted. m_running decides whether camera frames count, and m_decoding admits
 * one decode at a time.
 */
#include "app/shell/qr_frame_source.h"

#include "log/dev_log.h"

#include <QCamera>
#include <QMediaDevices>
#include <QVideoFrame>
#include <QVideoSink>
#include <QtConcurrent/QtConcurrentRun>

#include <ZXing/ReadBarcode.h>

namespace diz::app {

QStringList decodeQrCodes(const QImage& image) {
  if (image.isNull()) return {};
  const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
  // The view only points into grey, which must live until ReadBarcodes() returns. QImage pads its
  // lines to 4 bytes, so an image 10 pixels wide has 12 bytes per line and the stride must be
  // passed.
  const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                              int(grey.bytesPerLine()));
  ZXing::DecodeHints hints;
  hints.setFormats(ZXing::BarcodeFormat::QRCode);
  hints.setTryHarder(true);
  QStringList texts;
  for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
    if (result.isValid()) texts << QString::fromStdString(result.text());
  }
  return texts;
}

QrFrameSource::QrFrameSource(QObject* parent) : QObject(parent) {}

QrFrameSource::~QrFrameSource() { stop(); }

bool QrFrameSource::start(QVideoSink* preview) {
  if (m_running) return true;
  if (QMediaDevices::videoInputs().isEmpty()) {
    log::devLog(QStringLiteral("QrScanner"), QStringLiteral("keine Kamera"));
    emit cameraFailed();
    return false;
  }
  m_camera = std::make_unique<QCamera>(QMediaDevices::defaultVideoInput());
  connect(m_camera.get(), &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& text) {
    log::devLog(QStringLiteral("QrScanner"), QStringLiteral("Kamerafehler: ") + text);
    stop();
    emit cameraFailed();
  });
  m_sink = preview;
  if (!m_sink) {
    // Without a preview the session still needs a sink, as the frames are read from there.
    m_ownSink = std::make_unique<QVideoSink>();
    m_sink = m_ownSink.get();
  }
  connect(m_sink.data(), &QVideoSink::videoFrameChanged, this, &QrFrameSource::onFrame);
  m_session.setCamera(m_camera.get());
  m_session.setVideoSink(m_sink.data());
  // Set before the camera starts: an error raised inside start() runs stop(), which clears the
  // flag, and the return value then tells the failure.
  m_running = true;
  m_camera->start();
  return m_running;
}

void QrFrameSource::stop() {
  if (m_sink) disconnect(m_sink.data(), nullptr, this, nullptr);
  if (m_camera) m_camera->stop();
  m_session.setCamera(nullptr);
  m_running = false;
}

void QrFrameSource::onFrame(const QVideoFrame& frame) {
  // Tested before toImage(), so a dropped frame costs no conversion.
  if (!m_running || m_decoding) return;
  feed(frame.toImage());
}

void QrFrameSource::feed(const QImage& frame) {
  // m_running is not asked here, so a picture handed in directly is decoded without a camera.
  if (m_decoding || frame.isNull()) return;
  m_decoding = true;
  const QPointer<QrFrameSource> self(this);
  // The decode runs on the pool; its answer comes back on this object's thread.
  (void)QtConcurrent::run([self, frame] {
    const QStringList texts = decodeQrCodes(frame);
    QMetaObject::invokeMethod(
        self.data(),
        [self, texts] {
          if (!self) return;
          self->m_decoding = false;
          if (!texts.isEmpty()) emit self->codesDetected(texts);
        },
        Qt::QueuedConnection);
  });
}

}  // namespace diz::app

#include "moc_qr_frame_source.cpp"  // NOLINT(bugprone-suspicious-include): moc output
