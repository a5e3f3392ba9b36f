/*
 * Turns upload modes, boards and photo messages into the gallery's own values and back into JSON.
 * Photos are written and read by the same two content keys: photoExtraContent() tags a message
 * with the gallery's id, and photosOf() later picks the messages carrying that tag. The functions
 * keep no state, so a result depends on the arguments, plus the current language for the label.
 */
#include "plugins/gallery/gallery_records.h"

#include "base/text.h"
#include "plugins/gallery/gallery_texts.h"

#include <algorithm>

namespace diz::plugins::gallery {

QString uploadModeValue(GalleryUploadMode mode) {
  return mode == GalleryUploadMode::curated ? QStringLiteral("curated") : QStringLiteral("open");
}

QString uploadModeText(GalleryUploadMode mode) { return QStringLiteral("GalleryUploadMode.") + uploadModeValue(mode); }

QString uploadModeLabel(GalleryUploadMode mode) {
  return galleryText(mode == GalleryUploadMode::curated ? QStringLiteral("Nur Moderatoren")
                                                        : QStringLiteral("Alle dürfen hochladen"));
}

// Filled by position: the order here has to follow the fields of GalleryAlbum. Three of them are
// QString, so swapping two fields there would still compile and mix up name and channel.
GalleryAlbum GalleryAlbum::fromSpaceBoard(const plugins::SpaceBoard& board) {
  return GalleryAlbum{board.id, board.name, board.channelId,
                      board.curated ? GalleryUploadMode::curated : GalleryUploadMode::open, board.order};
}

Json galleryAlbumJson(const QString& name, const QString& channelId, GalleryUploadMode mode, int order,
                      const QString& createdBy) {
  Json content = Json::object();
  content["name"] = toStdString(name.trimmed());
  content["channel_id"] = toStdString(channelId);
  content["upload_mode"] = toStdString(uploadModeValue(mode));
  content["order"] = order;
  content["created_by"] = toStdString(createdBy);
  return content;
}

QList<GalleryPhotoItem> photosOf(const QList<backend::DizMessage>& messages, const QString& galleryId, bool newestFirst,
                                 const std::function<bool(const QString&)>& senderCounts) {
  QList<GalleryPhotoItem> photos;
  // Converted once, so the loop compares the UTF-8 text held in the JSON without building a
  // QString per message.
  const std::string wanted = toStdString(galleryId);
  for (const backend::DizMessage& message : messages) {
    if (message.isRedacted || message.sendState == backend::DizSendState::error ||
        message.kind != backend::DizMessageKind::image) {
      continue;
    }
    const Json& content = *message.content;
    if (!content.is_object()) continue;
    // The type is tested before get_ref(), which throws when the value is no string; a foreign or
    // damaged tag just skips the message.
    const auto tag = content.find(kGalleryKey);
    if (tag == content.end() || !tag->is_string() || tag->get_ref<const std::string&>() != wanted) continue;
    if (senderCounts && !senderCounts(message.senderId)) continue;
    GalleryPhotoItem item{message, std::nullopt};
    const auto caption = content.find(kGalleryCaptionKey);
    if (caption != content.end() && caption->is_string()) {
      QString text = toQString(caption->get<std::string>());
      if (!text.trimmed().isEmpty()) item.caption = std::move(text);
    }
    photos.append(std::move(item));
  }
  const auto timeOf = [](const backend::DizMessage& message) {
    return message.timeMs != 0 ? message.timeMs : message.time.toMSecsSinceEpoch();
  };
  // The event id settles equal times, so the order doesn't hang on the order of the input: with
  // "$a" and "$b" both at 1000, newest first gives "$b", "$a".
  std::stable_sort(photos.begin(), photos.end(), [&](const GalleryPhotoItem& a, const GalleryPhotoItem& b) {
    const qint64 left = timeOf(a.message);
    const qint64 right = timeOf(b.message);
    if (left != right) return newestFirst ? left > right : left < right;
    return newestFirst ? a.message.eventId > b.message.eventId : a.message.eventId < b.message.eventId;
  });
  return photos;
}

Json photoExtraContent(const QString& galleryId, const std::optional<QString>& caption) {
  Json extra = Json::object();
  extra[kGalleryKey] = toStdString(galleryId);
  if (caption && !caption->trimmed().isEmpty()) extra[kGalleryCaptionKey] = toStdString(caption->trimmed());
  return extra;
}

}  // namespace diz::plugins::gallery
