/*
 * Drives the scanner screen: it opens the camera once QML has completed the object, counts the
 * detections and passes them to one process-wide handler while no code is being handled. The
 * handler receives this object as its scan target and can stop the camera or close the screen
 * through it. A camera that fails at the start or later ends in the same flag.
 */
#include "app/shell/qr_scanner_controller.h"

#include "app/router/router.h"
#include "backend/base/detached_task.h"
#include "ui/i18n.h"

#include <QVideoSink>

namespace diz::app {

namespace {

// Empty until setAppScanHandler() fills it; with an empty one onCodes() only counts.
ScanHandler& scanHandler() {
  static ScanHandler handler;
  return handler;
}

QString scanText(const std::array<const char16_t*, 7>& texts) {
  return ui::I18n::pickLocalized(ui::I18n::languageMap(texts));
}

}  // namespace

void setAppScanHandler(ScanHandler handler) { scanHandler() = std::move(handler); }

QrScannerController::QrScannerController(QObject* parent) : QObject(parent) {
  connect(&m_source, &QrFrameSource::codesDetected, this, &QrScannerController::onCodes);
  connect(&m_source, &QrFrameSource::cameraFailed, this, [this] {
    m_cameraFailed = true;
    emit changed();
  });
}

// QML calls this after the initial property values are set, so a preview given there is known
// before the camera starts.
void QrScannerController::componentComplete() {
  if (!m_source.start(m_preview.data())) {
    m_cameraFailed = true;
    emit changed();
  }
}

void QrScannerController::setPreview(QVideoSink* preview) {
  if (m_preview == preview) return;
  m_preview = preview;
  emit changed();
}

QString QrScannerController::title() const {
  return scanText({u"QR-Code scannen", u"Scan QR code", u"QR-code scannen", u"Scanner le code QR",
                   u"Escanear código QR", u"Scansiona codice QR", u"Digitalizar código QR"});
}

QString QrScannerController::failureTitle() const {
  return scanText({u"Kamera konnte nicht gestartet werden", u"Camera could not be started",
                   u"Camera kon niet worden gestart", u"Impossible de démarrer la caméra",
                   u"No se pudo iniciar la cámara", u"Impossibile avviare la fotocamera",
                   u"Não foi possível iniciar a câmara"});
}

QString QrScannerController::cancelText() const {
  return scanText({u"Abbrechen", u"Cancel", u"Annuleren", u"Annuler", u"Cancelar", u"Annulla", u"Cancelar"});
}

void QrScannerController::onCodes(const QStringList& texts) {
  ++m_detections;
  // A copy, so replacing the handler during the call does not destroy the function that is
  // running.
  const ScanHandler handler = scanHandler();
  if (!handling && handler) backend::startDetached(handler(QPointer<QObject>(this), this, texts));
  emit changed();
}

void QrScannerController::stopCamera() { m_source.stop(); }

void QrScannerController::closeScanner() {
  // Both the handler and the cancel button can lead here; a second pass would go back once more
  // and leave the screen underneath too.
  if (m_closed) return;
  m_closed = true;
  m_source.stop();
  emit closed();
  Router::instance().back();
}

void QrScannerController::cancel() { closeScanner(); }

}  // namespace diz::app

#include "moc_qr_scanner_controller.cpp"  // NOLINT(bugprone-suspicious-include): moc output
