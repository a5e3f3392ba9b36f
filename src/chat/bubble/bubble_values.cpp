/*
 * Packs a message's media and its reply quote into QVariantMaps under fixed string keys for the
 * bubble to read. The keys are a contract with whoever reads the maps, so renaming one here must
 * be matched there. Both maps can carry the message content as JSON text under "source".
 */
#include "chat/bubble/bubble_values.h"

#include "backend/base/backend_enums.h"
#include "backend/base/json.h"
#include "base/text.h"

namespace diz::chat::bubble {

namespace {

QVariant optionalNumber(const std::optional<qint64>& value) {
  // The number goes out as a double, exact up to 2^53. A missing one is a valid QVariant holding
  // nullptr, so its key stays in the map and the reader can tell unknown from 0.
  return value ? QVariant(double(*value)) : QVariant::fromValue(nullptr);
}

QString contentText(const backend::DizMessage& message) { return toQString(message.content->dump()); }

}  // namespace

QVariantMap mediaValues(const backend::DizMessage& message) {
  // Returning early keeps the reference below from binding to an empty optional.
  if (!message.media) return {};
  const backend::MessageMedia& media = *message.media;
  return {
      {QStringLiteral("url"), media.uri.toString()},
      {QStringLiteral("encrypted"), media.isEncrypted},
      {QStringLiteral("width"), optionalNumber(media.width)},
      {QStringLiteral("height"), optionalNumber(media.height)},
      {QStringLiteral("thumbnailWidth"), optionalNumber(media.thumbnailWidth)},
      {QStringLiteral("thumbnailHeight"), optionalNumber(media.thumbnailHeight)},
      {QStringLiteral("hasThumbnail"), media.hasThumbnail},
      {QStringLiteral("durationMs"),
       media.duration ? QVariant(double(media.duration->count())) : QVariant::fromValue(nullptr)},
      {QStringLiteral("mimetype"), media.mimeType.value_or(QString())},
      {QStringLiteral("fileName"), media.fileName.value_or(QString())},
      {QStringLiteral("source"), contentText(message)},
  };
}

bool isImageLike(const backend::DizMessage& message) {
  if (message.kind == backend::DizMessageKind::image || message.kind == backend::DizMessageKind::sticker) return true;
  // Catches messages of another kind whose media is a picture, such as a file with the type
  // "image/png".
  return message.media && message.media->mimeType && message.media->mimeType->startsWith(QLatin1String("image/"));
}

QVariantMap replyValues(const backend::DizMessage& target, const QString& senderName, const QString& text) {
  // Decided once because it drives two entries: the flag and whether the content is serialised at
  // all. For a plain text target, source stays empty.
  const bool imageLike = isImageLike(target);
  return {
      {QStringLiteral("eventId"), target.eventId},
      {QStringLiteral("senderName"), senderName},
      {QStringLiteral("text"), text},
      {QStringLiteral("imageLike"), imageLike},
      {QStringLiteral("source"), imageLike ? contentText(target) : QString()},
  };
}

}  // namespace diz::chat::bubble
