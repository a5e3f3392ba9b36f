#pragma once

// What a card's attachment sends of a picked path: a picture scaled to at most 1600 × 1600 and
// sent as JPEG of quality 85 (its type "image/jpeg" when the file names none); a folder packed
// by shared::zipFolderBytes into a zip archive named after it; any other file as it is.

#include "backend/timeline/outgoing_attachment.h"

#include <QByteArray>
#include <QString>

#include <optional>

namespace diz::kanban {

struct PreparedAttachment {
  backend::OutgoingAttachment file;
  bool image = false;
};

// The picked path as a picture (`asImage`, from the picture choice) or as a file; none when
// nothing could be read (an empty file, no picture, a folder that could not be packed).
std::optional<PreparedAttachment> prepareAttachment(const QString& path, bool asImage);

// The picture bytes scaled into 1600 × 1600 and written as JPEG of quality 85; none when they
// are no picture.
std::optional<QByteArray> scaledJpeg(const QByteArray& bytes);

}  // namespace diz::kanban
