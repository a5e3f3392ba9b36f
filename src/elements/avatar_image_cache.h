#pragma once

#include "backend/base/lifetime_token.h"
#include "elements/profile_picture_cache.h"

#include <QByteArray>
#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::elements {

// One account's avatar pictures: the profile picture URL of each user (its ProfilePictureCache), and the
// decoded pictures by URL and size in a bounded memory cache. Two avatars that want the same
// picture share one request; the bytes are decoded on a worker thread. Kept by the account
// graph and dropped at sign-out, so the next account never sees these pictures.
class AvatarImageCache : public QObject {
  Q_OBJECT

 public:
  // The thumbnail's bytes for a media URI (mxc) at size × size, none on any failure.
  using ThumbnailFetch = std::function<QCoro::Task<std::optional<QByteArray>>(QString mediaUri, int size)>;
  // The user's profile picture URL; none when the user has none or the look-up failed.
  using ProfileAvatarLookup = std::function<QCoro::Task<std::optional<QString>>(QString userId)>;
  struct Sources {
    ThumbnailFetch thumbnail;
    ProfileAvatarLookup profileAvatar;
  };
  // The decoded pictures' bound, in KiB of pixels: some hundred avatars of a list.
  static constexpr int kDefaultCostLimitKiB = 32 * 1024;

  explicit AvatarImageCache(Sources sources, int costLimitKiB = kDefaultCostLimitKiB);
  ~AvatarImageCache() override;
  AvatarImageCache(const AvatarImageCache&) = delete;
  AvatarImageCache& operator=(const AvatarImageCache&) = delete;

  // The graph's, made on first use over its people and media services.
  static AvatarImageCache& of(backend::AccountGraph& graph);
  // The installed account's; null while none is installed.
  static AvatarImageCache* ofInstalledBackend();
  // Sign-out: the account's pictures go.
  static void endFor(backend::AccountGraph& graph);

  // The URL a picture is loaded from: the given one when it is not empty, else the profile's.
  static QString resolveUrl(const QString& imageUrl, const std::optional<QString>& profileUrl);
  // The media URI behind a URL: an mxc URI itself, or a media download or thumbnail address of
  // the client-server API; none for anything else.
  static std::optional<QString> mediaUriOf(const QString& url);
  // The picture of the bytes, decoded at no more than needed to cover size × size (0: whole);
  // null when they do not decode. Safe on a worker thread; message images share it.
  static QImage decode(const QByteArray& bytes, int size);
  // The thumbnail asked for an avatar: twice its diameter in both directions.
  static int thumbnailSizeFor(qreal diameter);

  // The users' profile pictures, for the avatars that know only a user id.
  ProfilePictureCache& pictures() { return m_pictures; }
  // What the look-up answered: none while it was not answered; an empty text for a user
  // without a picture.
  std::optional<QString> profileAvatar(const QString& userId) const;
  // Asks for the user's profile picture once (ProfilePictureCache::fetch); profileAvatarKnown
  // tells the answer.
  void lookUpProfileAvatar(const QString& userId);

  // The decoded picture, null while it is not in the cache.
  QImage image(const QString& url, int size);
  // Starts loading unless the picture is cached or already coming; imageLoaded or imageFailed
  // follows. A URL that names no media of the server (a local file, a resource, any web
  // address) fails at once and is never read; a failed URL fails at once from then on.
  void load(const QString& url, int size);
  bool hasFailed(const QString& url) const;
  bool isLoading(const QString& url, int size) const;
  qsizetype costLimitKiB() const { return m_images.maxCost(); }
  qsizetype cachedCostKiB() const { return m_images.totalCost(); }
  qsizetype cachedCount() const { return m_images.count(); }

 signals:
  void profileAvatarKnown(const QString& userId);
  void imageLoaded(const QString& url, int size, const QImage& image);
  void imageFailed(const QString& url, int size);

 private:
  QCoro::Task<void> fetchAndDecode(QString url, int size);
  static QString keyOf(const QString& url, int size);

  Sources m_sources;
  ProfilePictureCache m_pictures;
  QCache<QString, QImage> m_images;
  QSet<QString> m_loading;
  // The URLs that gave no picture, at any size.
  QSet<QString> m_failed;
  backend::LifetimeToken m_lifetime{"AvatarImageCache"};
};

}  // namespace diz::elements
