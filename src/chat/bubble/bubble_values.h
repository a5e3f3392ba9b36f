#pragma once

#include "backend/base/diz_message.h"

#include <QString>
#include <QVariantMap>

namespace diz::chat::bubble {

// The values a message bubble takes for its media: {url, encrypted, width, height,
// thumbnailWidth, thumbnailHeight, hasThumbnail, durationMs, mimetype, fileName, source}; a
// missing size or duration is null; source is the content's JSON, which the core reads the
// media from. An empty map for a message without media.
QVariantMap mediaValues(const backend::DizMessage& message);

// The quote of a replied-to message: {eventId, senderName, text, imageLike, source}; text is
// the display text without its reply fallback as the caller hands it.
QVariantMap replyValues(const backend::DizMessage& target, const QString& senderName, const QString& text);

// Kind image or sticker, or a media type that begins with "image/".
bool isImageLike(const backend::DizMessage& message);

}  // namespace diz::chat::bubble
