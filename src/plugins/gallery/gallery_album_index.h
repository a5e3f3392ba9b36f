#pragma once

// The photo gallery of one signed-in account: the galleries of a space read from its room state
// on every call (no working copy, so other members' changes and the own pending writes show at
// once), the moderation's writes, the rights, the photos of a gallery among a channel's loaded
// messages and their sending and removal. A moderator is a member of level 50 or more in the
// SPACE room. Kept by the account graph (GalleryAlbumIndex::of) and released at sign-out.

#include "backend/base/diz_message.h"
#include "backend/base/json.h"
#include "backend/timeline/outgoing_attachment.h"
#include "plugins/gallery/gallery_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins::gallery {

class GalleryAlbumIndex {
 public:
  struct Parts {
    // The signed-in user's id; none before the session knows it.
    std::function<std::optional<QString>()> ownUserId;
    // The booking of a sent photo's storage, also for a channel outside spaces; its failures are
    // its own.
    std::function<QCoro::Task<void>(QString roomId, QString eventId, qint64 bytes)> reportUpload;
    // The release of a stored file; its failures are ignored.
    std::function<QCoro::Task<void>(QUrl mediaUri)> releaseStoredMedia;
    // A new gallery id; unset: a lower-case UUID v4.
    std::function<QString()> newId;
  };

  GalleryAlbumIndex(backend::RoomStateAccess& state, backend::RoomsFacade& rooms, Parts parts);
  GalleryAlbumIndex(const GalleryAlbumIndex&) = delete;
  GalleryAlbumIndex& operator=(const GalleryAlbumIndex&) = delete;

  // The account's, made on first use; gone at sign-out.
  static GalleryAlbumIndex& of(backend::AccountGraph& graph);

  // By order, equal orders by the lower-cased names.
  QList<GalleryAlbum> albumsOf(const QString& spaceId) const;
  QList<GalleryAlbum> albumsInChannel(const QString& spaceId, const QString& channelId) const;
  std::optional<GalleryAlbum> albumOf(const QString& spaceId, const QString& galleryId) const;

  // Whether the own level in the space room is at least 50.
  bool isModerator(const QString& spaceId) const;
  // Fails with "Keine Berechtigung" (a UserMessageError) for a member who is no moderator.
  void requireAdmin(const QString& spaceId) const;
  // The gallery's channel id while the account knows that room.
  std::optional<QString> existingChannelId(const GalleryAlbum& album) const;

  // The new gallery's id; its order is the number of galleries now.
  QCoro::Task<QString> createAlbum(QString spaceId, QString channelId, QString name, GalleryUploadMode mode);
  // A missing or deleted gallery is not brought back: nothing is written.
  QCoro::Task<void> updateAlbum(QString spaceId, QString galleryId, std::optional<QString> name,
                                std::optional<GalleryUploadMode> mode);
  // Writes {}; the photos stay in the channel.
  QCoro::Task<void> deleteAlbum(QString spaceId, QString galleryId);

  bool canUpload(const QString& spaceId, const GalleryAlbum& album) const;
  bool canDeletePhoto(const QString& spaceId, const backend::DizMessage& message) const;

  // The gallery's photos among the messages. In a gallery for moderators only a photo counts
  // only from a sender of level 50 in the space room (read once per call).
  QList<GalleryPhotoItem> photosOf(const QString& spaceId, const GalleryAlbum& album,
                                   const QList<backend::DizMessage>& messages, bool newestFirst) const;

  // Sends the image tagged with the gallery (and the caption); the booking of its storage runs
  // on its own. A send without an event id counts as done.
  QCoro::Task<void> sendPhoto(QString channelId, QString galleryId, backend::OutgoingAttachment file,
                              std::optional<QString> caption);
  // Redacts the photo with "com.diz.plugin.cleanup" (a failure reaches the caller), then releases
  // its stored file when the photo is the own user's.
  QCoro::Task<void> deletePhoto(backend::DizMessage message);

  QString ownUserId() const;

 private:
  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  Parts m_parts;
};

}  // namespace diz::plugins::gallery
