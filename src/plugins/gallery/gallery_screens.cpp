/*
 * Drives the gallery list, the photo grid and the full-screen viewer. The two controllers get
 * galleries and rights from the GalleryAlbumIndex, turn them into QVariant rows and announce them
 * with changed(); reload() and rebuild() make these rows anew instead of patching them. Writes run
 * as detached coroutines, which hold a QPointer to their controller and test it after waiting,
 * since the screen may close meanwhile. The grid opens its channel's timeline once both ids are
 * set, and its uploads go through runGalleryUpload(), which knows the screen just by callbacks.
 * The viewer works on its own copy of the photo rows.
 */
#include "plugins/gallery/gallery_screens.h"

#include "backend/base/detached_task.h"
#include "backend/base/lifetime_token.h"
#include "backend/base/user_message_error.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "backend/timeline/room_timeline.h"
#include "base/text.h"
#include "chats/visible_channels.h"
#include "log/dev_log.h"
#include "plugins/framework/screens/room_state_watch.h"
#include "plugins/framework/share/receipt_photo_source.h"
#include "plugins/gallery/gallery_album_index.h"
#include "plugins/gallery/gallery_texts.h"
#include "ui/snack_bar.h"
#include "ui/user_error_text.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

#include <chrono>
#include <coroutine>

namespace diz::plugins::gallery {

namespace {

using namespace std::chrono_literals;

// Not owned: a test keeps the index alive while it is set. It goes before the account's index and
// works without an installed backend.
GalleryAlbumIndex* g_testIndex = nullptr;
GalleryImagePicker g_testPicker;

constexpr int kAttempts = 3;
constexpr auto kAttemptStep = 4s;
constexpr auto kErrorSnackFor = 4s;

// A wait on the backend clock. The wake-up's context is the application, which outlives every
// screen: a run whose screen closed meanwhile still wakes and ends at its check.
struct ClockWait {
  // Held by reference, so the clock has to outlive the wait; in runGalleryUpload() it lies in
  // `parts`, which the coroutine's frame keeps.
  const backend::Clock& clock;
  std::chrono::milliseconds delay;

  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<> handle) const {
    clock.callLater(delay, QCoreApplication::instance(), [handle] { handle.resume(); });
  }
  void await_resume() const noexcept {}
};

void showErrorText(const QString& text) {
  ui::SnackBarHost::instance().show(text, ui::SnackBarHost::Kind::Error, kErrorSnackFor);
}

backend::RoomsFacade* roomsOrNull() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &backend::DizBackend::instance().roomsFacade();
}

// Empty without a backend or for an unknown room; reload() takes an empty name as a channel that
// isn't there.
QString roomNameOf(const QString& roomId) {
  backend::RoomsFacade* rooms = roomsOrNull();
  if (!rooms) return {};
  const std::optional<backend::DizRoom> room = rooms->room(roomId);
  return room ? room->name : QString();
}

// The whole event content as JSON text, handed to the grid as "source". The content pointer must
// be set; content that is no object gives an empty string.
QString contentText(const backend::DizMessage& message) {
  return message.content->is_object() ? toQString(message.content->dump()) : QString();
}

}  // namespace

GalleryAlbumIndex* galleryIndexOrNull() {
  if (g_testIndex) return g_testIndex;
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &GalleryAlbumIndex::of(backend::DizBackend::instance().graph());
}

void setGalleryIndexForTests(GalleryAlbumIndex* index) { g_testIndex = index; }

// An empty function takes the picker out again, and upload() goes back to emitting
// pickRequested().
void setGalleryImagePickerForTests(GalleryImagePicker picker) { g_testPicker = std::move(picker); }

// No value means the file couldn't be prepared as a picture; runGalleryUpload() counts that as a
// failed attempt and tries again.
std::optional<backend::OutgoingAttachment> readPickedImage(const QUrl& file) {
  std::optional<plugins::PickedPhoto> picked = plugins::ReceiptPhotoSource::prepare(file, {1600, 1600, 80});
  if (!picked) return std::nullopt;
  return std::move(picked->file);
}

// Sends the files one after another, each in up to three attempts, and gives the number that
// failed in all of them. No value means the screen closed during the run and the remaining files
// were not tried; photos already sent stay sent. ObjectGone ends the whole run at once and isn't
// counted.
QCoro::Task<std::optional<int>> runGalleryUpload(GalleryUploadParts parts, QList<QUrl> files,
                                                 std::optional<QString> caption) {
  int failed = 0;
  int done = 0;
  for (const QUrl& file : files) {
    // The file's own name, not the path it lies in.
    const QString name = QFileInfo(file.isLocalFile() ? file.toLocalFile() : file.path()).fileName();
    bool sent = false;
    for (int attempt = 1; attempt <= kAttempts && !sent; ++attempt) {
      if (attempt > 1) {
        // The wait grows with the attempt: 4 s before the second, 8 s before the third, so a file
        // that keeps failing costs 12 s of waiting. It stands at the head of the next round
        // because a coroutine can't co_await inside a catch block.
        co_await ClockWait{parts.clock, (attempt - 1) * kAttemptStep};
        if (!parts.shown()) co_return std::nullopt;
      }
      QString error;
      try {
        // Read anew on each attempt, as send() takes the attachment by move and leaves nothing to
        // send twice. The caption is copied below for the same reason.
        std::optional<backend::OutgoingAttachment> read = parts.read(file);
        // Thrown inside the try, so an unreadable file takes the same way through log and retry as
        // a failed send.
        if (!read) throw backend::UserMessageError(galleryText(QStringLiteral("Anhang nicht ladbar")));
        read->fileName = name;
        // Covers both a missing and an empty type.
        if (read->mimeType.value_or(QString()).isEmpty()) read->mimeType = QStringLiteral("image/jpeg");
        std::optional<QString> sentCaption = caption;
        co_await parts.send(std::move(*read), std::move(sentCaption));
        sent = true;
      } catch (const backend::ObjectGone&) {
        throw;
      } catch (...) {
        error = ui::userErrorText(std::current_exception());
      }
      if (!sent) {
        log::devLog(kGalleryLogTag, QStringLiteral("Upload ") + name + QStringLiteral(" Versuch ") +
                                        QString::number(attempt) + QStringLiteral(": ") + error);
      }
    }
    // Asked again after the last attempt, since the screen may have closed while the photo was
    // being sent.
    if (!parts.shown()) co_return std::nullopt;
    if (!sent) ++failed;
    // Counts files dealt with, failed ones included, so the progress reaches the total even when
    // some didn't go through.
    ++done;
    if (parts.progress) parts.progress(done);
  }
  co_return failed;
}

// The gallery list.

GalleryListController::GalleryListController(QObject* parent) : QObject(parent) {}

GalleryListController::~GalleryListController() {
  if (m_watch) m_watch->cancel();
  QObject::disconnect(m_stateChanges);
}

// The order matters: watch() returns early unless m_found is set, and reload() shows no galleries
// without it. Later reloads keep this one answer and don't look the room up again.
void GalleryListController::setSpaceId(const QString& spaceId) {
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  // The space room as the screen found it when it opened.
  backend::RoomsFacade* rooms = roomsOrNull();
  m_found = rooms && !spaceId.isEmpty() && rooms->hasRoom(spaceId);
  watch();
  reload();
}

void GalleryListController::watch() {
  if (!backend::DizBackend::isInstalled() || !m_found) return;
  m_watch = std::make_unique<RoomStateWatch>(this, QStringList{kGalleryConfigType}, [this] { reload(); });
  m_watch->setRooms({m_spaceId});
  // Without the watch the list still works: the failure is logged, and the connection below goes
  // on triggering reloads.
  try {
    m_watch->watchChanges();
  } catch (const std::exception& error) {
    log::devLog(kGalleryLogTag, QStringLiteral("Galerien ohne Änderungsmeldungen: ") + QString::fromUtf8(error.what()));
  }
  // The own writes show through the state access at once.
  QObject::disconnect(m_stateChanges);
  m_stateChanges = connect(&backend::DizBackend::instance().graph().roomStateAccess(),
                           &backend::RoomStateAccess::changed, this, [this] {
                             // Bundles bursts: five changed() signals in one turn of the event
                             // loop queue a single reload() for the next. The flag falls before
                             // reload() runs, so a change raised during it queues another one
                             // instead of being lost.
                             if (m_reloadQueued) return;
                             m_reloadQueued = true;
                             QTimer::singleShot(0, this, [this] {
                               m_reloadQueued = false;
                               reload();
                             });
                           });
}

void GalleryListController::reload() {
  ++m_reloads;
  m_rows.clear();
  m_emptyText.clear();
  GalleryAlbumIndex* index = galleryIndexOrNull();
  // With no space or index the empty text stays blank as well, so the invitation to create a
  // gallery isn't shown for a space that wasn't found.
  if (!m_found || !index) {
    m_moderator = false;
    emit changed();
    return;
  }
  m_moderator = index->isModerator(m_spaceId);
  const QString missing = galleryText(QStringLiteral("Der Channel dieser Galerie existiert nicht mehr."));
  for (const GalleryAlbum& album : index->albumsOf(m_spaceId)) {
    const std::optional<QString> channel = index->existingChannelId(album);
    const QString channelName = channel ? roomNameOf(*channel) : QString();
    const bool named = !channelName.isEmpty();
    // For a channel named "Urlaub" and a curated gallery the German line reads "Channel: Urlaub ·
    // Nur Moderatoren"; without a channel name, the notice about the missing channel takes its
    // place.
    const QString line = galleryText(QStringLiteral("Channel")) + QStringLiteral(": ") +
                         (named ? channelName : missing) + QStringLiteral(" · ") + uploadModeLabel(album.mode);
    // The action's text names the mode the gallery would change to, the opposite of its present
    // one, in step with toggleMode().
    const bool curated = album.mode == GalleryUploadMode::curated;
    m_rows.append(QVariantMap{
        {QStringLiteral("key"), album.id},
        {QStringLiteral("name"), album.name},
        {QStringLiteral("line"), line},
        {QStringLiteral("curated"), curated},
        {QStringLiteral("channelFound"), named},
        {QStringLiteral("modeAction"), galleryText(curated ? QStringLiteral("Auf „alle dürfen hochladen“ umstellen")
                                                           : QStringLiteral("Auf „nur Moderatoren“ umstellen"))},
    });
  }
  if (m_rows.isEmpty()) {
    m_emptyText =
        galleryText(m_moderator ? QStringLiteral("Noch keine Galerie. Leg die erste an!")
                                : QStringLiteral("Hier ist noch keine Galerie. Ein Moderator legt bald los."));
  }
  emit changed();
}

// Asking has a side effect: when there is no channel to choose, a snack says so and the list comes
// back empty.
QVariantList GalleryListController::channelChoices() {
  QVariantList choices;
  for (const backend::DizRoom& room : chatlist::visibleChannelsOfSpace(m_spaceId)) {
    choices.append(QVariantMap{{QStringLiteral("id"), room.roomId}, {QStringLiteral("name"), room.name}});
  }
  if (choices.isEmpty())
    ui::showSnack(QPointer<QObject>(this), galleryText(QStringLiteral("Dieser Space hat noch keine Channels.")));
  return choices;
}

// The shared frame of the list's writes: it counts the action as running, waits for it, shows an
// error, reloads and emits finished(), after a failure too. `action` is taken by value, so the
// closure and its captures live in this coroutine's frame until the action has ended.
QCoro::Task<void> GalleryListController::runAction(std::function<QCoro::Task<void>(GalleryAlbumIndex&)> action) {
  GalleryAlbumIndex* index = galleryIndexOrNull();
  if (!index) co_return;
  const QPointer<GalleryListController> self(this);
  // A counter instead of a flag, since a second action may start before the first has ended: with
  // two running, the first to finish leaves 1.
  ++m_running;
  emit changed();
  std::exception_ptr failure;
  try {
    co_await action(*index);
  } catch (...) {
    failure = std::current_exception();
  }
  // The controller may be gone by now; no member may be touched before this test. The write itself
  // has run to its end by then.
  if (!self) co_return;
  --m_running;
  if (failure) showErrorText(ui::userErrorText(failure));
  // Also publishes the lowered m_running, because reload() emits changed() on both of its ways
  // out.
  reload();
  emit finished();
}

void GalleryListController::create(const QString& name, const QString& channelId, bool curated) {
  if (name.trimmed().isEmpty()) return;
  const QString space = m_spaceId;
  const GalleryUploadMode mode = curated ? GalleryUploadMode::curated : GalleryUploadMode::open;
  // This lambda is a coroutine of its own because createAlbum() yields the new id while
  // runAction() expects a task without a result; the id is dropped here. It may read its captures
  // after a suspension, which works because runAction() keeps the closure.
  backend::startDetached(runAction([space, channelId, name, mode](GalleryAlbumIndex& index) -> QCoro::Task<void> {
    co_await index.createAlbum(space, channelId, name, mode);
  }));
}

void GalleryListController::rename(const QString& galleryId, const QString& name) {
  if (name.trimmed().isEmpty()) return;
  const QString space = m_spaceId;
  backend::startDetached(runAction([space, galleryId, name](GalleryAlbumIndex& index) {
    return index.updateAlbum(space, galleryId, name.trimmed(), std::nullopt);
  }));
}

// The new mode comes from the gallery's state at the time of the call, not from the displayed row,
// which may be older. A gallery that is gone meanwhile is left alone.
void GalleryListController::toggleMode(const QString& galleryId) {
  GalleryAlbumIndex* index = galleryIndexOrNull();
  if (!index) return;
  const std::optional<GalleryAlbum> album = index->albumOf(m_spaceId, galleryId);
  if (!album) return;
  const GalleryUploadMode other =
      album->mode == GalleryUploadMode::open ? GalleryUploadMode::curated : GalleryUploadMode::open;
  const QString space = m_spaceId;
  backend::startDetached(runAction([space, galleryId, other](GalleryAlbumIndex& index) {
    return index.updateAlbum(space, galleryId, std::nullopt, other);
  }));
}

void GalleryListController::remove(const QString& galleryId) {
  const QString space = m_spaceId;
  backend::startDetached(
      runAction([space, galleryId](GalleryAlbumIndex& index) { return index.deleteAlbum(space, galleryId); }));
}

// The photo grid.

GalleryScreenController::GalleryScreenController(QObject* parent) : QObject(parent) {}

// Disconnected first, so closing the timeline can't call rebuild() on a controller being
// destroyed. A destructor can't wait, hence the detached close().
GalleryScreenController::~GalleryScreenController() {
  QObject::disconnect(m_timelineChanges);
  if (m_timeline) backend::startDetached(m_timeline->close());
}

// Both setters end in open(), which does nothing until the other id is there too; so the ids may
// arrive in either order.
void GalleryScreenController::setSpaceId(const QString& spaceId) {
  if (m_spaceId == spaceId) return;
  m_spaceId = spaceId;
  open();
}

void GalleryScreenController::setGalleryId(const QString& galleryId) {
  if (m_galleryId == galleryId) return;
  m_galleryId = galleryId;
  open();
}

void GalleryScreenController::open() {
  // m_opened lets this run once, for the first complete pair of ids; a later call would otherwise
  // open a second timeline over the first.
  if (m_opened || m_spaceId.isEmpty() || m_galleryId.isEmpty()) return;
  m_opened = true;
  GalleryAlbumIndex* index = galleryIndexOrNull();
  backend::RoomsFacade* rooms = roomsOrNull();
  // The space, the gallery and its channel, each looked up once, each only after the one before.
  if (index && rooms && rooms->hasRoom(m_spaceId)) {
    m_album = index->albumOf(m_spaceId, m_galleryId);
    if (m_album) m_channelId = index->existingChannelId(*m_album).value_or(QString());
  }
  // The one sign of failure for all three lookups: a missing space, gallery or channel leaves the
  // id empty, and loading ends without a timeline.
  if (m_channelId.isEmpty()) {
    m_loading = false;
    rebuild();
    return;
  }
  // Built once before the timeline is there, so the upload right shows while the photos are still
  // loading.
  rebuild();
  backend::startDetached(openTimeline(m_channelId));
}

// Opens the channel's timeline, connects it and fetches older messages. After each wait `self` is
// tested before a member is used.
QCoro::Task<void> GalleryScreenController::openTimeline(QString channelId) {
  const QPointer<GalleryScreenController> self(this);
  backend::RoomsFacade* rooms = roomsOrNull();
  if (!rooms) co_return;
  std::shared_ptr<backend::RoomTimeline> timeline;
  std::exception_ptr failure;
  try {
    timeline = co_await rooms->openTimeline(channelId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) {
    // The destructor ran before m_timeline was set and so couldn't close this timeline; it has to
    // be closed here.
    if (timeline) backend::startDetached(timeline->close());
    co_return;
  }
  if (failure || !timeline) {
    // Not left loading for ever: the opening's error stands in the body.
    m_errorText = failure ? ui::userErrorText(failure) : galleryText(QStringLiteral("Chat nicht gefunden"));
    m_loading = false;
    rebuild();
    co_return;
  }
  // From here on the destructor closes it. The local pointer still keeps the object alive through
  // the wait below. Connecting before loadOlder() lets messages that arrive during loading show up
  // at once.
  m_timeline = timeline;
  m_timelineChanges = connect(timeline.get(), &backend::RoomTimeline::changed, this, [this] { rebuild(); });
  try {
    co_await timeline->loadOlder(30);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    // Fewer photos, no failure: the grid shows the window it has.
  }
  if (!self) co_return;
  m_loading = false;
  rebuild();
}

QString GalleryScreenController::sortText() const {
  return galleryText(m_newestFirst ? QStringLiteral("Neueste zuerst") : QStringLiteral("Älteste zuerst"));
}

// Empty for a single photo. With three files and the first dealt with it reads "1/3"; m_done
// starts at 0, so the run begins with "0/3".
QString GalleryScreenController::progressText() const {
  if (!m_uploading || m_total <= 1) return {};
  return QString::number(m_done) + QLatin1Char('/') + QString::number(m_total);
}

// Makes the right to upload, the photos and the empty text anew, and runs on each change of the
// timeline, the sorting or the upload's progress. found() is asked before *m_album is read.
// m_items keeps the full messages, from which deletePhoto() takes the one to delete, while
// m_photos holds the matching rows for the view in the same order.
void GalleryScreenController::rebuild() {
  ++m_builds;
  GalleryAlbumIndex* index = galleryIndexOrNull();
  m_canUpload = found() && index && index->canUpload(m_spaceId, *m_album);
  m_items.clear();
  m_photos.clear();
  if (found() && index && m_timeline) {
    m_items = index->photosOf(m_spaceId, *m_album, m_timeline->messageSnapshot(), m_newestFirst);
    for (const GalleryPhotoItem& item : std::as_const(m_items)) {
      const backend::DizMessage& message = item.message;
      m_photos.append(QVariantMap{
          {QStringLiteral("key"), message.eventId},
          {QStringLiteral("source"), contentText(message)},
          {QStringLiteral("mediaUrl"), message.media ? message.media->uri.toString() : QString()},
          {QStringLiteral("encrypted"), message.media && message.media->isEncrypted},
          {QStringLiteral("caption"), item.caption.value_or(QString())},
          {QStringLiteral("hasCaption"), item.caption.has_value()},
          {QStringLiteral("canDelete"), index->canDeletePhoto(m_spaceId, message)},
      });
    }
  }
  m_emptyText = galleryText(m_canUpload ? QStringLiteral("Noch keine Fotos. Tippe auf +, um das erste hochzuladen.")
                                        : QStringLiteral("Noch keine Fotos in dieser Galerie."));
  emit changed();
}

void GalleryScreenController::toggleSort() {
  m_newestFirst = !m_newestFirst;
  rebuild();
}

// m_canUpload is the value of the last rebuild(). A set test picker answers directly in place of
// the file dialog's request.
void GalleryScreenController::upload() {
  if (!found() || m_uploading || !m_canUpload) return;
  if (g_testPicker) {
    uploadPicked(g_testPicker());
    return;
  }
  emit pickRequested();
}

void GalleryScreenController::uploadPicked(const QList<QUrl>& files) {
  if (!found() || m_uploading || files.isEmpty()) return;
  // A single photo is held in m_pending until captionAnswered() brings its caption; several go off
  // right away without one.
  if (files.size() == 1) {
    m_pending = files;
    emit captionRequested();
    return;
  }
  backend::startDetached(runUpload(files, std::nullopt));
}

// A declined caption doesn't cancel: with `given` false the photo is sent all the same, just
// without text.
void GalleryScreenController::captionAnswered(const QString& text, bool given) {
  if (m_pending.isEmpty() || m_uploading) return;
  // Empties m_pending while taking the files, so a second answer finds nothing and can't send the
  // photo twice.
  const QList<QUrl> files = std::exchange(m_pending, {});
  std::optional<QString> caption;
  if (given && !text.trimmed().isEmpty()) caption = text.trimmed();
  backend::startDetached(runUpload(files, caption));
}

QCoro::Task<void> GalleryScreenController::runUpload(QList<QUrl> files, std::optional<QString> caption) {
  GalleryAlbumIndex* index = galleryIndexOrNull();
  if (!index || !found()) co_return;
  const QPointer<GalleryScreenController> self(this);
  // Set before the first wait, so that upload(), uploadPicked() and captionAnswered() turn away a
  // second run while this one lasts.
  m_uploading = true;
  m_done = 0;
  m_total = static_cast<int>(files.size());
  rebuild();
  GalleryUploadParts parts;
  parts.clock = backend::DizBackend::isInstalled() ? backend::DizBackend::instance().graph().clock() : backend::Clock();
  // The callbacks hold the QPointer instead of `this`, as the run may outlast the screen; it turns
  // null once the controller is destroyed.
  parts.shown = [self] { return !self.isNull(); };
  parts.read = readPickedImage;
  // Copied for send(), which then needs nothing from the controller, even if that closes in the
  // middle of a photo.
  const QString channelId = m_channelId;
  const QString galleryId = m_galleryId;
  parts.send = [index, channelId, galleryId](backend::OutgoingAttachment file, std::optional<QString> text) {
    return index->sendPhoto(channelId, galleryId, std::move(file), std::move(text));
  };
  parts.progress = [self](int done) {
    if (!self) return;
    self->m_done = done;
    self->rebuild();
  };
  QCoro::Task<std::optional<int>> running = runGalleryUpload(std::move(parts), std::move(files), std::move(caption));
  const std::optional<int> failed = co_await std::move(running);
  // No count comes back when the screen closed, so there is nobody left to tell.
  if (!self || !failed) co_return;
  m_uploading = false;
  m_total = 0;
  rebuild();
  // One message with the number of failed files; the separate reasons went to the log, attempt by
  // attempt.
  if (*failed > 0) showErrorText(failedUploadsText(*failed));
}

// Looks the photo up among those of the last rebuild(); an id not found there does nothing and
// emits no photoDeleteFinished(). The message is handed over by value, since a rebuild() during
// the deletion clears m_items.
void GalleryScreenController::deletePhoto(const QString& eventId, bool quiet) {
  for (const GalleryPhotoItem& item : std::as_const(m_items)) {
    if (item.message.eventId == eventId) {
      backend::startDetached(runDelete(item.message, quiet));
      return;
    }
  }
}

// `quiet` holds back the error snack alone: photoDeleteFinished() is emitted either way and
// carries false after a failure. The grid isn't rebuilt here; that follows from the timeline's
// changed signal.
QCoro::Task<void> GalleryScreenController::runDelete(backend::DizMessage message, bool quiet) {
  GalleryAlbumIndex* index = galleryIndexOrNull();
  if (!index) co_return;
  const QPointer<GalleryScreenController> self(this);
  // Taken before the message is moved away, because the closing signal still needs it.
  const QString eventId = message.eventId;
  std::exception_ptr failure;
  try {
    co_await index->deletePhoto(std::move(message));
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    failure = std::current_exception();
  }
  if (!self) co_return;
  if (failure && !quiet) showErrorText(ui::userErrorText(failure));
  emit photoDeleteFinished(eventId, !failure);
}

// The viewer.

void GalleryViewerModel::setPhotos(const QVariantList& photos) {
  m_photos = photos;
  // Fits the index to the new list: 7 with five photos becomes 4. With no photos count() - 1 is
  // -1; the inner max lifts it to 0, as std::clamp is undefined when the upper bound lies below
  // the lower.
  m_index = std::clamp(m_index, 0, std::max(0, count() - 1));
  emit photosChanged();
  emit changed();
}

// With no photos yet, 5 is kept as 5 and setPhotos() fits it later; a negative index becomes 0.
// This way index and photos may be set in either order.
void GalleryViewerModel::setCurrentIndex(int index) {
  // Before the photos are set, the index waits for them.
  const int held = m_photos.isEmpty() ? std::max(0, index) : std::clamp(index, 0, count() - 1);
  if (held == m_index) return;
  m_index = held;
  emit changed();
}

// Counts from one: index 2 of twelve photos gives "3 / 12".
QString GalleryViewerModel::title() const {
  if (m_photos.isEmpty()) return {};
  return QString::number(m_index + 1) + QStringLiteral(" / ") + QString::number(count());
}

bool GalleryViewerModel::currentDeletable() const {
  // Needed for an index that is still waiting for its photos, where at() would read past the end
  // of the list.
  if (m_index < 0 || m_index >= count()) return false;
  return m_photos.at(m_index).toMap().value(QStringLiteral("canDelete")).toBool();
}

QString GalleryViewerModel::currentKey() const {
  if (m_index < 0 || m_index >= count()) return {};
  return m_photos.at(m_index).toMap().value(QStringLiteral("key")).toString();
}

// Takes the photo out of the viewer's own list and tells whether none is left, which also holds
// for a list that was empty before. An unknown key changes nothing, though both signals are still
// emitted.
bool GalleryViewerModel::removePhoto(const QString& key) {
  for (qsizetype i = 0; i < m_photos.size(); ++i) {
    if (m_photos.at(i).toMap().value(QStringLiteral("key")).toString() != key) continue;
    m_photos.removeAt(i);
    break;
  }
  // Removing the last of five photos while it is shown moves the index from 4 to 3; after the only
  // photo it stays at 0. Removing the shown photo further forward keeps the index, which then
  // points to the one that followed.
  if (m_index > count() - 1) m_index = std::max(0, count() - 1);
  emit photosChanged();
  emit changed();
  return m_photos.isEmpty();
}

}  // namespace diz::plugins::gallery

#include "moc_gallery_screens.cpp"  // NOLINT(bugprone-suspicious-include): moc output
