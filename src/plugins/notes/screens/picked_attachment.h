#pragma once

// What a note's file attachment sends of a picked path: a file as it is, under its own name; a
// folder packed into one zip archive named after it with ".zip" ("application/zip"), links left
// out. A folder whose files together exceed the chat's upload limit is refused before packing.

#include "backend/timeline/outgoing_attachment.h"

#include <QString>
#include <QUrl>

#include <optional>

namespace diz::notes {

struct PickedAttachment {
  // None when nothing can be sent: nothing could be read (a missing or empty file, an empty
  // folder, a failed pack), or `tooLarge`.
  std::optional<backend::OutgoingAttachment> file;
  bool tooLarge = false;
};

// The picked file or folder; `limitBytes` bounds the sum of a folder's files.
PickedAttachment readPickedAttachment(const QUrl& picked, qint64 limitBytes);

// The chat's refusal of a file over its upload limit, in the app's language.
QString pickedTooLargeText();

}  // namespace diz::notes
