#pragma once

// The photo gallery's screens: the galleries of a space (GalleryListController,
// GalleryListScreen.qml, the room plugin "photo_gallery"), the photo grid of one gallery
// (GalleryScreenController, GalleryScreen.qml, the page "photo_gallery.board" that the list and a
// channel's module entries open) with its upload run, and the full-screen viewer's working copy
// (GalleryViewerModel, GalleryPhotoViewer.qml). None keeps a copy of the galleries: every build
// reads them afresh from the account's GalleryAlbumIndex. Names and captions reach QML only as
// plain text.

#include "backend/base/backend_clock.h"
#include "backend/timeline/outgoing_attachment.h"
#include "plugins/gallery/gallery_records.h"

#include <QtQml/qqmlregistration.h>
#include <QCoroTask>
#include <QList>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class RoomTimeline;
}

namespace diz::plugins {
class RoomStateWatch;
}

namespace diz::plugins::gallery {

class GalleryAlbumIndex;

// The account's index, or the one a test set; none without an account.
GalleryAlbumIndex* galleryIndexOrNull();
void setGalleryIndexForTests(GalleryAlbumIndex* index);

// The images a user picked for an upload; tests hand in their own files. Unset: the screen's
// file dialog.
using GalleryImagePicker = std::function<QList<QUrl>()>;
void setGalleryImagePickerForTests(GalleryImagePicker picker);

// What one upload run needs of its screen, so that it runs without one in tests.
struct GalleryUploadParts {
  // The waits between attempts (4 s, then 8 s) run on this clock.
  backend::Clock clock;
  // Whether the screen is still shown; checked after every wait and after every image.
  std::function<bool()> shown;
  // One attempt's read of a picked image: scaled into 1600 × 1600 and saved as JPEG of quality
  // 80 under the file's own name; none when it is no readable image.
  std::function<std::optional<backend::OutgoingAttachment>(const QUrl& file)> read;
  // GalleryAlbumIndex::sendPhoto into the screen's channel and gallery.
  std::function<QCoro::Task<void>(backend::OutgoingAttachment file, std::optional<QString> caption)> send;
  // After each image, sent or given up: the number done so far.
  std::function<void(int done)> progress;
};
// The picked image as the gallery reads it (1600 × 1600, quality 80).
std::optional<backend::OutgoingAttachment> readPickedImage(const QUrl& file);
// Up to three attempts per image in the picked order, waiting 4 s before the second and 8 s
// before the third; a failed attempt leaves "[Galerie] Upload <name> Versuch <k>: <error>" in the
// developer log. The number of images given up, or none when the screen closed meanwhile.
QCoro::Task<std::optional<int>> runGalleryUpload(GalleryUploadParts parts, QList<QUrl> files,
                                                 std::optional<QString> caption);

class GalleryListController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(bool moderator READ moderator NOTIFY changed)
  // Per gallery: "key", "name", "line", "curated", "channelFound", "modeAction".
  Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  Q_PROPERTY(int running READ running NOTIFY changed)
  Q_PROPERTY(int reloads READ reloads NOTIFY changed)

 public:
  explicit GalleryListController(QObject* parent = nullptr);
  ~GalleryListController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool found() const { return m_found; }
  bool moderator() const { return m_moderator; }
  QVariantList rows() const { return m_rows; }
  QString emptyText() const { return m_emptyText; }
  int running() const { return m_running; }
  int reloads() const { return m_reloads; }

  Q_INVOKABLE void reload();
  // The space's visible channels for the new-gallery dialog: "id", "name"; none: the snack bar
  // "Dieser Space hat noch keine Channels." and an empty list.
  Q_INVOKABLE QVariantList channelChoices();
  // A blank name writes nothing.
  Q_INVOKABLE void create(const QString& name, const QString& channelId, bool curated);
  // A blank name writes nothing.
  Q_INVOKABLE void rename(const QString& galleryId, const QString& name);
  Q_INVOKABLE void toggleMode(const QString& galleryId);
  Q_INVOKABLE void remove(const QString& galleryId);

 signals:
  void changed();
  // An action ended, failed or not.
  void finished();

 private:
  void watch();
  // Awaits the write; a failure in the error snack bar; then the list is built again.
  QCoro::Task<void> runAction(std::function<QCoro::Task<void>(GalleryAlbumIndex&)> action);

  QString m_spaceId;
  bool m_found = false;
  bool m_moderator = false;
  QVariantList m_rows;
  QString m_emptyText;
  int m_running = 0;
  int m_reloads = 0;
  bool m_reloadQueued = false;
  std::unique_ptr<RoomStateWatch> m_watch;
  QMetaObject::Connection m_stateChanges;
};

class GalleryScreenController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QString galleryId READ galleryId WRITE setGalleryId NOTIFY changed)
  // The gallery and its channel were found when the screen opened.
  Q_PROPERTY(bool found READ found NOTIFY changed)
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool newestFirst READ newestFirst NOTIFY changed)
  Q_PROPERTY(QString sortText READ sortText NOTIFY changed)
  Q_PROPERTY(bool canUpload READ canUpload NOTIFY changed)
  Q_PROPERTY(bool uploading READ uploading NOTIFY changed)
  // "2/5" while a run of two or more images goes on; "" otherwise.
  Q_PROPERTY(QString progressText READ progressText NOTIFY changed)
  // Per photo: "key" (event id), "source" (the content's JSON), "mediaUrl", "encrypted",
  // "caption", "hasCaption", "canDelete".
  Q_PROPERTY(QVariantList photos READ photos NOTIFY changed)
  Q_PROPERTY(QString emptyText READ emptyText NOTIFY changed)
  // The timeline's opening failed: its text in the body.
  Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
  Q_PROPERTY(int builds READ builds NOTIFY changed)

 public:
  explicit GalleryScreenController(QObject* parent = nullptr);
  ~GalleryScreenController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString galleryId() const { return m_galleryId; }
  void setGalleryId(const QString& galleryId);
  bool found() const { return m_album.has_value() && !m_channelId.isEmpty(); }
  bool loading() const { return m_loading; }
  QString title() const { return m_album ? m_album->name : QString(); }
  bool newestFirst() const { return m_newestFirst; }
  QString sortText() const;
  bool canUpload() const { return m_canUpload; }
  bool uploading() const { return m_uploading; }
  QString progressText() const;
  QVariantList photos() const { return m_photos; }
  QString emptyText() const { return m_emptyText; }
  QString errorText() const { return m_errorText; }
  int builds() const { return m_builds; }
  int done() const { return m_done; }
  int total() const { return m_total; }

  Q_INVOKABLE void toggleSort();
  // The upload button: the test's picker, else the screen's file dialog (pickRequested).
  Q_INVOKABLE void upload();
  // The picked files: exactly one asks for its caption first (captionRequested).
  Q_INVOKABLE void uploadPicked(const QList<QUrl>& files);
  // The caption dialog's answer; `given` false for "Überspringen" and a dismissed dialog.
  Q_INVOKABLE void captionAnswered(const QString& text, bool given);
  // Removes the photo; `quiet`: the viewer's, whose failure shows nothing.
  Q_INVOKABLE void deletePhoto(const QString& eventId, bool quiet);
  Q_INVOKABLE void rebuild();

 signals:
  void changed();
  void pickRequested();
  void captionRequested();
  // A removal ended.
  void photoDeleteFinished(const QString& eventId, bool ok);

 private:
  void open();
  QCoro::Task<void> openTimeline(QString channelId);
  QCoro::Task<void> runUpload(QList<QUrl> files, std::optional<QString> caption);
  QCoro::Task<void> runDelete(backend::DizMessage message, bool quiet);

  QString m_spaceId;
  QString m_galleryId;
  bool m_opened = false;
  std::optional<GalleryAlbum> m_album;
  QString m_channelId;
  std::shared_ptr<backend::RoomTimeline> m_timeline;
  QMetaObject::Connection m_timelineChanges;
  bool m_loading = true;
  bool m_newestFirst = true;
  bool m_canUpload = false;
  bool m_uploading = false;
  int m_done = 0;
  int m_total = 0;
  QList<QUrl> m_pending;
  QList<GalleryPhotoItem> m_items;
  QVariantList m_photos;
  QString m_emptyText;
  QString m_errorText;
  int m_builds = 0;
};

// The viewer's own copy of the photos at its opening, and the current page.
class GalleryViewerModel : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QVariantList photos READ photos WRITE setPhotos NOTIFY photosChanged)
  Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY changed)
  Q_PROPERTY(int count READ count NOTIFY changed)
  // "3 / 7".
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(bool currentDeletable READ currentDeletable NOTIFY changed)
  Q_PROPERTY(QString currentKey READ currentKey NOTIFY changed)

 public:
  using QObject::QObject;

  QVariantList photos() const { return m_photos; }
  void setPhotos(const QVariantList& photos);
  int currentIndex() const { return m_index; }
  // Held within 0 and count − 1.
  void setCurrentIndex(int index);
  int count() const { return static_cast<int>(m_photos.size()); }
  QString title() const;
  bool currentDeletable() const;
  QString currentKey() const;

  // Drops the photo; the index moves to the new last photo when it pointed past the end. True
  // when no photo is left.
  Q_INVOKABLE bool removePhoto(const QString& key);

 signals:
  void changed();
  void photosChanged();

 private:
  QVariantList m_photos;
  int m_index = 0;
};

}  // namespace diz::plugins::gallery
