#pragma once

// The photo albums of a space: one state entry "com.diz.gallery.config" per gallery in the space
// room (state key = the gallery's id, a lower-case UUID v4), read by the framework's one reader of
// the space's boards (kind `album`) and written here in its five keys. The photos are ordinary
// image messages of the gallery's channel tagged with the gallery's id, so they stay in the chat
// when a gallery goes.

#include "backend/base/diz_message.h"
#include "backend/base/json.h"
#include "plugins/framework/boards/space_boards.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

namespace diz::plugins::gallery {

inline const QString kGalleryConfigType = QStringLiteral("com.diz.gallery.config");
inline constexpr char kGalleryKey[] = "com.diz.gallery";
inline constexpr char kGalleryCaptionKey[] = "com.diz.gallery.caption";
inline const QString kGalleryLogTag = QStringLiteral("Galerie");
// The reason of a photo's redaction.
inline const QString kGalleryCleanupReason = QStringLiteral("com.diz.plugin.cleanup");

enum class GalleryUploadMode { open, curated };

// "open" or "curated".
QString uploadModeValue(GalleryUploadMode mode);
// "GalleryUploadMode.open", "GalleryUploadMode.curated".
QString uploadModeText(GalleryUploadMode mode);
// "Alle dürfen hochladen" / "Nur Moderatoren" in the current language.
QString uploadModeLabel(GalleryUploadMode mode);

struct GalleryAlbum {
  QString id;
  QString name;
  QString channelId;
  GalleryUploadMode mode = GalleryUploadMode::open;
  int order = 0;

  static GalleryAlbum fromSpaceBoard(const plugins::SpaceBoard& board);
  bool operator==(const GalleryAlbum&) const = default;
};

// The record's content: "name" (trimmed), "channel_id", "upload_mode", "order", "created_by".
Json galleryAlbumJson(const QString& name, const QString& channelId, GalleryUploadMode mode, int order,
                      const QString& createdBy);

// One photo as the screens show it.
struct GalleryPhotoItem {
  backend::DizMessage message;
  // The stored caption, untrimmed; none when it is no text or blank.
  std::optional<QString> caption;
};

// The photos of a gallery among the channel's messages: images, not redacted, not failed (those
// still being sent count), whose "com.diz.gallery" equals the id, and, when `senderCounts` is
// given, whose sender it lets count; by time, newest or oldest first (equal times by event id).
QList<GalleryPhotoItem> photosOf(const QList<backend::DizMessage>& messages, const QString& galleryId, bool newestFirst,
                                 const std::function<bool(const QString&)>& senderCounts = {});

// The extra content of a photo: the gallery's id, and the trimmed caption when it is not blank.
Json photoExtraContent(const QString& galleryId, const std::optional<QString>& caption);

}  // namespace diz::plugins::gallery
