#pragma once

#include "backend/base/lifetime_token.h"
#include "backend/services/media_service.h"

#include <QByteArray>
#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
}

namespace diz::chatview {

// One account's message pictures: the bytes each picture is made from, fetched once through the
// media service (the account's own home server, its token, the core decrypting), and the
// decoded pictures by key and size in a bounded memory cache. Decoding runs on a worker thread.
// Kept by the account graph, so the next account never sees these pictures.
class MessageImageCache : public QObject {
  Q_OBJECT

 public:
  // MediaService::fetch: the media of a content map, as a thumbnail of width × height or whole.
  using Fetch = std::function<QCoro::Task<std::optional<QByteArray>>(backend::MediaReference media, int width,
                                                                     int height, bool thumbnail)>;
  // Bytes to picture, null when they do not decode; called on a worker thread.
  using Decode = std::function<QImage(const QByteArray& bytes, int size)>;

  enum class Purpose {
    // A message's picture: a 600 × 800 thumbnail of plain media, the whole file of encrypted.
    image,
    // A video's 320 × 320 thumbnail.
    videoThumbnail,
    // The 192 × 192 thumbnail of a replied-to picture.
    replyThumbnail,
    // A sticker's whole file.
    sticker,
    // The whole picture, for the viewer.
    full,
  };
  struct Request {
    Purpose purpose = Purpose::image;
    QString eventId;
    // The media URI (mxc) of plain media.
    QString mediaUrl;
    bool encrypted = false;
    // The message content's JSON, which the core reads the media from; may be empty for plain
    // media with a URL.
    QString source;
    // The edge in device pixels the picture is decoded to cover (a grid's cell); 0: the
    // purpose's own (decodeSizeOf).
    int decodeSize = 0;
  };
  enum class Readiness {
    // Nothing to show: no media, or an address that does not parse.
    none,
    // Being fetched, or for good when the address names no media of a home server.
    loading,
    ready,
    failed,
  };

  static constexpr int kDefaultCostLimitKiB = 64 * 1024;
  static constexpr int kReplyThumbnailEntries = 60;

  explicit MessageImageCache(Fetch fetch, Decode decode = {}, int costLimitKiB = kDefaultCostLimitKiB);
  ~MessageImageCache() override;
  MessageImageCache(const MessageImageCache&) = delete;
  MessageImageCache& operator=(const MessageImageCache&) = delete;

  // The graph's, made on first use over its media service.
  static MessageImageCache& of(backend::AccountGraph& graph);
  // The installed account's; null while none is installed.
  static MessageImageCache* ofInstalledBackend();

  // The key of a request's picture; empty when the request names no media it could fetch.
  static QString keyOf(const Request& request);
  // What a request can become before anything is fetched.
  static Readiness readinessOf(const Request& request);
  // The edge the picture is decoded to at most.
  static int decodeSizeOf(Purpose purpose);
  // The request's own edge when it names one, else its purpose's.
  static int decodeSizeOf(const Request& request);

  // The decoded picture, null while it is not in the cache.
  QImage image(const Request& request);
  // Starts fetching and decoding unless the picture is cached or already coming; imageLoaded or
  // imageFailed follows with the request's key.
  void load(const Request& request);
  bool isLoading(const QString& key) const { return m_loading.contains(key); }
  qsizetype cachedCount() const { return m_images.count(); }

  // The whole file of an encrypted picture by event id, fetched once; none on any failure.
  QCoro::Task<std::optional<QByteArray>> cachedImageBytes(Request request);
  // A video's thumbnail by event id, fetched once; empty answers are not kept.
  QCoro::Task<std::optional<QByteArray>> cachedThumbnailBytes(Request request);
  // A replied-to picture's small thumbnail; the last 60 answers are kept, absent ones too.
  QCoro::Task<std::optional<QByteArray>> replyThumbnailBytes(Request request);
  // Whether the reply thumbnails hold an answer for the event.
  bool hasReplyThumbnail(const QString& eventId) const { return m_replyThumbnails.contains(eventId); }

 signals:
  void imageLoaded(const QString& key, const QImage& image);
  void imageFailed(const QString& key);

 private:
  QCoro::Task<void> fetchAndDecode(Request request, QString key);
  QCoro::Task<std::optional<QByteArray>> bytesFor(const Request& request);
  static std::optional<backend::MediaReference> referenceOf(const Request& request);

  Fetch m_fetch;
  Decode m_decode;
  QCache<QString, QImage> m_images;
  QSet<QString> m_loading;
  QCache<QString, QByteArray> m_fullBytes;
  QCache<QString, QByteArray> m_thumbnailBytes;
  QHash<QString, std::optional<QByteArray>> m_replyThumbnails;
  QList<QString> m_replyOrder;
  backend::LifetimeToken m_lifetime{"MessageImageCache"};
};

}  // namespace diz::chatview
