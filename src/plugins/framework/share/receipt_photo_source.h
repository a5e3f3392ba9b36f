#pragma once

// The photo of a receipt or document that a screen picked (the gallery on a phone, a file dialog
// on the desktop): read from its local file, scaled down to fit the given bounds and saved again
// as a JPEG of the given quality, ready to be sent as a file message.

#include "backend/timeline/outgoing_attachment.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace diz::plugins {

struct PickedPhoto {
  // The JPEG's bytes, the picked file's name with ".jpg" and "image/jpeg".
  backend::OutgoingAttachment file;
  // The picked local file.
  QString path;
};

class ReceiptPhotoSource {
 public:
  struct Bounds {
    int maxWidth = 2200;
    int maxHeight = 2200;
    // 0 to 100.
    int quality = 92;
  };

  // None for an address that is no local file or a file that is no readable image.
  static std::optional<PickedPhoto> prepare(const QUrl& file, Bounds bounds);
};

}  // namespace diz::plugins
