#pragma once

#include "app/shell/deep_link_handler.h"
#include "app/shell/qr_frame_source.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QStringList>
#include <QVideoSink>

#include <QCoroTask>

#include <functional>

namespace diz::app {

// Where the scanner screen hands its detections: the app's deep links, set while the shell runs.
using ScanHandler = std::function<QCoro::Task<void>(QPointer<QObject> scanner, QrScanTarget* target, QStringList)>;
void setAppScanHandler(ScanHandler handler);

// The state of the scanner screen on "/scan-qr": its camera from opening until the first code is
// taken (or the screen closes), the failure shown in place of the picture, and the texts.
class QrScannerController : public QObject, public QQmlParserStatus, public QrScanTarget {
  Q_OBJECT
  QML_ELEMENT
  Q_INTERFACES(QQmlParserStatus)
  // The preview's sink (the VideoOutput's videoSink); set before the screen completes.
  Q_PROPERTY(QVideoSink* preview READ preview WRITE setPreview NOTIFY changed)
  Q_PROPERTY(bool cameraFailed READ cameraFailed NOTIFY changed)
  Q_PROPERTY(bool handled READ isHandled NOTIFY changed)
  // The detections so far, also those after the first code (which are ignored).
  Q_PROPERTY(int detections READ detections NOTIFY changed)
  Q_PROPERTY(QString title READ title CONSTANT)
  Q_PROPERTY(QString failureTitle READ failureTitle CONSTANT)
  Q_PROPERTY(QString cancelText READ cancelText CONSTANT)

 public:
  explicit QrScannerController(QObject* parent = nullptr);

  void classBegin() override {}
  void componentComplete() override;

  QVideoSink* preview() const { return m_preview.data(); }
  void setPreview(QVideoSink* preview);
  bool cameraFailed() const { return m_cameraFailed; }
  bool isHandled() const { return handling; }
  int detections() const { return m_detections; }
  QString title() const;
  QString failureTitle() const;
  QString cancelText() const;

  // Leaves the screen.
  Q_INVOKABLE void cancel();
  // A camera frame, as the camera hands it on (tests draw theirs).
  void feedFrame(const QImage& frame) { m_source.feed(frame); }

  void stopCamera() override;
  void closeScanner() override;

 signals:
  void changed();
  // The screen was left (after a code or by "Abbrechen").
  void closed();

 private:
  void onCodes(const QStringList& texts);

  QrFrameSource m_source;
  QPointer<QVideoSink> m_preview;
  bool m_cameraFailed = false;
  bool m_closed = false;
  int m_detections = 0;
};

}  // namespace diz::app
