#pragma once

// The photo of a receipt or document that a screen picked (the gallery on a phone, a file dialog
// on the desktop) or took with the camera: read from its local file or the camera's still,
// scaled down to fit the given bounds and saved again as a JPEG of the given quality, ready to
// be sent as a file message.

#include "backend/timeline/outgoing_attachment.h"

#include <QCoroTask>
#include <QImage>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace diz::plugins {

struct PickedPhoto {
  // The JPEG's bytes, the picked file's name with ".jpg" and "image/jpeg".
  backend::OutgoingAttachment file;
  // The picked local file; empty for a camera still.
  QString path;
};

// "Keine Kamera gefunden.": the camera was asked for while the device has none.
inline const QString kNoCameraText = QStringLiteral("Keine Kamera gefunden.");

class ReceiptPhotoSource {
 public:
  struct Bounds {
    int maxWidth = 2200;
    int maxHeight = 2200;
    // 0 to 100.
    int quality = 92;
  };

  // The camera as a screen reaches it; tests bring their own.
  struct Camera {
    // Whether a camera is there to take a still.
    std::function<bool()> available;
    // One still; fails with a DizError whose text tells why (kNoCameraText without a camera).
    std::function<QCoro::Task<QImage>()> capture;
  };

  // None for an address that is no local file or a file that is no readable image.
  static std::optional<PickedPhoto> prepare(const QUrl& file, Bounds bounds);
  // The image scaled into the bounds and saved as a JPEG named `baseName` + ".jpg"; none when it
  // is empty or cannot be encoded.
  static std::optional<PickedPhoto> prepare(QImage image, const QString& baseName, Bounds bounds);
  // The first camera Qt Multimedia finds, a back-facing one first.
  static Camera systemCamera();
};

}  // namespace diz::plugins
