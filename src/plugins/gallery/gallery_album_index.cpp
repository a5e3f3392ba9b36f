/*
 * Reads and writes a space's gallery albums, which are kept as room state, and sends and deletes
 * the photos in their channels. Nothing is cached: each query reads the albums from the state
 * again, so a write shows as soon as the state holds it. Creating, changing and deleting an album
 * pass requireAdmin() first. Sending and deleting a photo wait for the room's event and then start
 * the storage booking or release as a detached task, whose failure does not reach the caller.
 */
#include "plugins/gallery/gallery_album_index.h"

#include "backend/base/detached_task.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/text.h"
#include "chat/account_chat_services.h"
#include "chat/composer/upload_report.h"
#include "plugins/framework/family_services.h"
#include "plugins/framework/history/record_fold.h"
#include "plugins/gallery/gallery_texts.h"

#include <QUuid>

namespace diz::plugins::gallery {

namespace {

const QString kPowerLevelsType = QStringLiteral("m.room.power_levels");

// Runs detached, so the parameters are taken by value. The graph is locked only for the run: if
// the account is already gone nothing is booked, otherwise the local pointer keeps the graph alive
// until the report is through.
QCoro::Task<void> reportPhotoUpload(std::weak_ptr<backend::AccountGraph> weak, QString roomId, QString eventId,
                                    qint64 bytes) {
  const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
  if (!graph) co_return;
  chat::AccountChatServices* chatServices = chat::AccountChatServices::find(*graph);
  if (!chatServices) co_return;
  const chat::UploadReportParts report{graph->roomsFacade(), chatServices->storageReports()};
  co_await chat::reportUploadedMedia(report, std::move(roomId), std::move(eventId), bytes, true);
}

QCoro::Task<void> releasePhotoFile(std::weak_ptr<backend::AccountGraph> weak, QUrl mediaUri) {
  const std::shared_ptr<backend::AccountGraph> graph = weak.lock();
  if (!graph) co_return;
  chat::AccountChatServices* chatServices = chat::AccountChatServices::find(*graph);
  if (!chatServices) co_return;
  co_await chat::releaseStoredMedia(chatServices->storageReports(), std::move(mediaUri));
}

// Wraps the storage tasks that nobody waits for. ObjectGone is passed on to whatever runs the
// task; every other exception ends here. The inner task is taken by value, so this coroutine's
// frame owns it until it is done.
QCoro::Task<void> ignoringFailures(QCoro::Task<void> task) {
  try {
    co_await std::move(task);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // The booking and the release of stored files are the storage service's; a failure changes
    // nothing here.
  }
}

}  // namespace

GalleryAlbumIndex::GalleryAlbumIndex(backend::RoomStateAccess& state, backend::RoomsFacade& rooms, Parts parts)
    : m_state(state), m_rooms(rooms), m_parts(std::move(parts)) {}

// Gives one index per account graph: the first call builds it and hands it to the graph to keep,
// later calls find it there. The storage functions hold the graph weakly, because a strong pointer
// inside an object the graph keeps would form a cycle and neither would be freed.
GalleryAlbumIndex& GalleryAlbumIndex::of(backend::AccountGraph& graph) {
  if (GalleryAlbumIndex* existing = graph.kept<GalleryAlbumIndex>()) return *existing;
  Parts parts;
  backend::MirrorService* mirror = &graph.mirrorService();
  parts.ownUserId = [mirror] { return mirror->userId(); };
  std::weak_ptr<backend::AccountGraph> weak = graph.weak_from_this();
  parts.reportUpload = [weak](QString roomId, QString eventId, qint64 bytes) {
    return reportPhotoUpload(weak, std::move(roomId), std::move(eventId), bytes);
  };
  parts.releaseStoredMedia = [weak](QUrl mediaUri) { return releasePhotoFile(weak, std::move(mediaUri)); };
  return plugins::keepFamilyService(
      graph, std::make_shared<GalleryAlbumIndex>(graph.roomStateAccess(), graph.roomsFacade(), std::move(parts)));
}

// Empty means that the own account is not known; callers test for that before they compare it with
// a sender.
QString GalleryAlbumIndex::ownUserId() const {
  return m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
}

QList<GalleryAlbum> GalleryAlbumIndex::albumsOf(const QString& spaceId) const {
  QList<GalleryAlbum> albums;
  if (spaceId.isEmpty()) return albums;
  for (const plugins::SpaceBoard& board : plugins::readSpaceBoards(m_state, spaceId, plugins::SpaceBoardKind::album)) {
    albums.append(GalleryAlbum::fromSpaceBoard(board));
  }
  return albums;
}

QList<GalleryAlbum> GalleryAlbumIndex::albumsInChannel(const QString& spaceId, const QString& channelId) const {
  QList<GalleryAlbum> albums;
  for (const GalleryAlbum& album : albumsOf(spaceId)) {
    if (album.channelId == channelId) albums.append(album);
  }
  return albums;
}

std::optional<GalleryAlbum> GalleryAlbumIndex::albumOf(const QString& spaceId, const QString& galleryId) const {
  for (const GalleryAlbum& album : albumsOf(spaceId)) {
    if (album.id == galleryId) return album;
  }
  return std::nullopt;
}

// Despite the name, this asks whether the account is an admin of the space; without a space the
// answer is no.
bool GalleryAlbumIndex::isModerator(const QString& spaceId) const {
  return !spaceId.isEmpty() && m_rooms.isAdmin(spaceId);
}

// Its callers are coroutines, so the exception is stored in their task and reaches the user's side
// where that task is awaited. It comes before any state is written.
void GalleryAlbumIndex::requireAdmin(const QString& spaceId) const {
  if (!isModerator(spaceId)) throw backend::UserMessageError(galleryText(kNoPermissionText));
}

// Gives the channel only while the account has that room; an album can still name a channel that
// is gone or was never joined.
std::optional<QString> GalleryAlbumIndex::existingChannelId(const GalleryAlbum& album) const {
  if (album.channelId.isEmpty() || !m_rooms.hasRoom(album.channelId)) return std::nullopt;
  return album.channelId;
}

QCoro::Task<QString> GalleryAlbumIndex::createAlbum(QString spaceId, QString channelId, QString name,
                                                    GalleryUploadMode mode) {
  requireAdmin(spaceId);
  const QString id = m_parts.newId ? m_parts.newId() : QUuid::createUuid().toString(QUuid::WithoutBraces);
  // The number of albums present becomes the new one's order: the first gets 0, and with three
  // albums there the next gets 3.
  const int order = static_cast<int>(albumsOf(spaceId).size());
  Json content = galleryAlbumJson(name, channelId, mode, order, ownUserId());
  co_await m_state.writeState(spaceId, kGalleryConfigType, id, std::move(content));
  co_return id;
}

QCoro::Task<void> GalleryAlbumIndex::updateAlbum(QString spaceId, QString galleryId, std::optional<QString> name,
                                                 std::optional<GalleryUploadMode> mode) {
  requireAdmin(spaceId);
  // A state write replaces the whole content, so the change starts from the stored one; otherwise
  // the channel, the order and other keys would be lost. An empty object is what deleteAlbum()
  // leaves, and stopping at it keeps a late rename from bringing a deleted album back.
  const std::optional<Json> stored = m_state.readState(spaceId, kGalleryConfigType, galleryId);
  if (!stored || !stored->is_object() || stored->empty()) co_return;
  Json content = *stored;
  if (name) content["name"] = toStdString(name->trimmed());
  if (mode) content["upload_mode"] = toStdString(uploadModeValue(*mode));
  co_await m_state.writeState(spaceId, kGalleryConfigType, galleryId, std::move(content));
}

QCoro::Task<void> GalleryAlbumIndex::deleteAlbum(QString spaceId, QString galleryId) {
  requireAdmin(spaceId);
  // Matrix room state can be overwritten but not removed, so an empty object stands for the
  // deleted album. The photos in the channel are not touched.
  co_await m_state.writeState(spaceId, kGalleryConfigType, galleryId, Json::object());
}

bool GalleryAlbumIndex::canUpload(const QString& spaceId, const GalleryAlbum& album) const {
  return album.mode == GalleryUploadMode::open || isModerator(spaceId);
}

bool GalleryAlbumIndex::canDeletePhoto(const QString& spaceId, const backend::DizMessage& message) const {
  const QString own = ownUserId();
  // The test for an empty id keeps an unknown own account from matching a message that has no
  // sender.
  if (!own.isEmpty() && message.senderId == own) return true;
  return isModerator(spaceId);
}

QList<GalleryPhotoItem> GalleryAlbumIndex::photosOf(const QString& spaceId, const GalleryAlbum& album,
                                                    const QList<backend::DizMessage>& messages,
                                                    bool newestFirst) const {
  // The gallery:: prefix is needed, as the member function of the same name hides the free one.
  if (album.mode == GalleryUploadMode::open) return gallery::photosOf(messages, album.id, newestFirst);
  const std::optional<Json> levels = m_state.readState(spaceId, kPowerLevelsType, QString());
  // In an album that is not open, photos count only from senders whose level in the space is at
  // least 50: 50 passes, 49 does not. The levels are those stored now, not those at the time of
  // sending, so a member lowered from 50 to 0 also loses earlier photos from the view.
  return gallery::photosOf(messages, album.id, newestFirst,
                           [&levels](const QString& sender) { return plugins::memberLevelIn(levels, sender) >= 50; });
}

QCoro::Task<void> GalleryAlbumIndex::sendPhoto(QString channelId, QString galleryId, backend::OutgoingAttachment file,
                                               std::optional<QString> caption) {
  // The size is read before the file is moved into sendFile(), after which the bytes can no longer
  // be counted on.
  const qint64 bytes = file.bytes.size();
  Json extra = photoExtraContent(galleryId, caption);
  // Taken before the wait: the account may sign out meanwhile.
  const auto report = m_parts.reportUpload;
  const std::optional<QString> eventId = co_await m_rooms.sendFile(channelId, std::move(file), std::move(extra));
  // Only an upload that yielded an event id is booked, since the report names that event. The
  // caller does not wait for the booking.
  if (eventId && !eventId->isEmpty() && report) {
    backend::startDetached(ignoringFailures(report(channelId, *eventId, bytes)));
  }
}

QCoro::Task<void> GalleryAlbumIndex::deletePhoto(backend::DizMessage message) {
  // Only the own files are released: another member's stays his to account for.
  const QString own = ownUserId();
  const bool mine = !own.isEmpty() && message.senderId == own;
  const auto release = m_parts.releaseStoredMedia;
  // The redaction comes first: if it throws, the release below is not reached, and the stored file
  // stays for the photo that is still shown.
  co_await m_state.redactEvent(message.roomId, message.eventId, kGalleryCleanupReason);
  // When an admin deletes another member's photo, mine is false and only the redaction takes
  // place.
  if (mine && message.media && !message.media->uri.isEmpty() && release) {
    backend::startDetached(ignoringFailures(release(message.media->uri)));
  }
}

}  // namespace diz::plugins::gallery
