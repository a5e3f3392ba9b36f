/*
 * Turns a picture request into bytes and then into a decoded picture, kept and announced by key.
 * load() marks the key as loading and starts fetchAndDecode(), which gets the bytes through
 * bytesFor(), decodes them on a worker thread and ends in imageLoaded or imageFailed. Whole
 * encrypted files, video thumbnails and reply thumbnails have byte stores of their own behind the
 * decoded pictures. The fetching coroutines can outlive the cache, so they check a lifetime guard
 * after a wait before touching a member.
 */
#include "chat/view/messages/message_image_cache.h"

#include "backend/base/detached_task.h"
#include "backend/base/json.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "elements/avatar_image_cache.h"

#include <QCoroFuture>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

namespace diz::chatview {

namespace {

constexpr int kBytesPerKiB = 1024;
constexpr int kImageThumbnailWidth = 600;
constexpr int kImageThumbnailHeight = 800;
constexpr int kVideoThumbnailEdge = 320;
constexpr int kReplyThumbnailEdge = 192;
// Bytes kept apart from the decoded pictures: whole encrypted files and video thumbnails.
constexpr int kFullBytesLimitKiB = 96 * 1024;
constexpr int kThumbnailBytesLimitKiB = 16 * 1024;

// The cost in KiB, at least 1 so that a tiny entry still counts. A 600 × 800 picture at 4 bytes a
// pixel has 1,920,000 bytes and costs 1875, so the default limit of 65,536 holds 34 of them.
int costOf(qsizetype bytes) { return std::max(1, int(bytes / kBytesPerKiB)); }

bool isMediaUri(const QUrl& url) {
  return url.isValid() && url.scheme() == QStringLiteral("mxc") && !url.host().isEmpty() && url.path().size() > 1;
}

QString purposeName(MessageImageCache::Purpose purpose) {
  switch (purpose) {
    case MessageImageCache::Purpose::image: return QStringLiteral("image");
    case MessageImageCache::Purpose::videoThumbnail: return QStringLiteral("video");
    case MessageImageCache::Purpose::replyThumbnail: return QStringLiteral("reply");
    case MessageImageCache::Purpose::sticker: return QStringLiteral("sticker");
    case MessageImageCache::Purpose::full: return QStringLiteral("full");
  }
  return {};
}

// Encrypted pictures and thumbnails are the message's own; plain pictures and stickers are
// shared by their address.
bool isByEvent(const MessageImageCache::Request& request) {
  using Purpose = MessageImageCache::Purpose;
  if (request.purpose == Purpose::videoThumbnail || request.purpose == Purpose::replyThumbnail) return true;
  return request.purpose != Purpose::sticker && request.encrypted;
}

}  // namespace

// An empty decode falls back to the avatar cache's decoder. An empty fetch is accepted too: a load
// that has a key then ends in imageFailed.
MessageImageCache::MessageImageCache(Fetch fetch, Decode decode, int costLimitKiB)
    : m_fetch(std::move(fetch)), m_decode(decode ? std::move(decode) : Decode(&elements::AvatarImageCache::decode)) {
  m_images.setMaxCost(costLimitKiB);
  m_fullBytes.setMaxCost(kFullBytesLimitKiB);
  m_thumbnailBytes.setMaxCost(kThumbnailBytesLimitKiB);
}

MessageImageCache::~MessageImageCache() = default;

MessageImageCache& MessageImageCache::of(backend::AccountGraph& graph) {
  if (MessageImageCache* made = graph.kept<MessageImageCache>()) return *made;
  // A plain lambda that hands out the service's task: nothing of its own is read after a wait.
  Fetch fetch = [&media = graph.mediaService()](backend::MediaReference reference, int width, int height,
                                                bool thumbnail) {
    return media.fetch(std::move(reference), width, height, thumbnail);
  };
  // The scope stays open while make_shared runs, so it is in effect when the cache's lifetime
  // token is constructed.
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return graph.keep(std::make_shared<MessageImageCache>(std::move(fetch)));
}

MessageImageCache* MessageImageCache::ofInstalledBackend() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &of(backend::DizBackend::instance().graph());
}

int MessageImageCache::decodeSizeOf(Purpose purpose) {
  switch (purpose) {
    case Purpose::image: return kImageThumbnailWidth;
    case Purpose::videoThumbnail: return kVideoThumbnailEdge;
    case Purpose::replyThumbnail: return kReplyThumbnailEdge;
    case Purpose::sticker:
    case Purpose::full: return 0;
  }
  return 0;
}

int MessageImageCache::decodeSizeOf(const Request& request) {
  return request.decodeSize > 0 ? request.decodeSize : decodeSizeOf(request.purpose);
}

// By event a request needs an id and a usable reference. By address it is enough that the URL
// parses, so a valid address of a scheme other than mxc counts as loading although keyOf() gives
// it no key.
MessageImageCache::Readiness MessageImageCache::readinessOf(const Request& request) {
  const bool byEvent = isByEvent(request);
  if (byEvent) return request.eventId.isEmpty() || !referenceOf(request) ? Readiness::none : Readiness::loading;
  const QUrl url(request.mediaUrl, QUrl::StrictMode);
  if (request.mediaUrl.isEmpty() || !url.isValid()) return Readiness::none;
  return Readiness::loading;
}

// The content's JSON is tried before the address. Malformed JSON does not throw here, as the
// parser is told to return a value that is no object. Encrypted media stops before the address,
// which alone carries no key to decrypt with.
std::optional<backend::MediaReference> MessageImageCache::referenceOf(const Request& request) {
  if (!request.source.isEmpty()) {
    const Json content = Json::parse(request.source.toStdString(), nullptr, false);
    if (content.is_object() && (content.contains("url") || content.contains("file"))) {
      return backend::MediaReference{content};
    }
  }
  if (request.encrypted) return std::nullopt;
  const QUrl url(request.mediaUrl, QUrl::StrictMode);
  if (!isMediaUri(url)) return std::nullopt;
  return backend::MediaReference::ofUri(request.mediaUrl);
}

// A plain picture with decodeSize 0 gets "image|600|url:" and its address; the same one with
// decodeSize 200 gets "image|200|url:" and so an entry of its own. An empty key means nothing to
// fetch, and no picture is stored under it.
QString MessageImageCache::keyOf(const Request& request) {
  if (readinessOf(request) != Readiness::loading) return {};
  const bool byEvent = isByEvent(request);
  if (!byEvent && !isMediaUri(QUrl(request.mediaUrl, QUrl::StrictMode))) return {};
  const QString what = byEvent ? QStringLiteral("event:") + request.eventId : QStringLiteral("url:") + request.mediaUrl;
  return purposeName(request.purpose) + QLatin1Char('|') + QString::number(decodeSizeOf(request)) + QLatin1Char('|') +
         what;
}

QImage MessageImageCache::image(const Request& request) {
  const QImage* found = m_images.object(keyOf(request));
  return found ? *found : QImage();
}

// Nothing is emitted when the picture is already cached, so a caller has to look at image() first.
// The key is marked before the coroutine starts, so a second load() for it shares the run under
// way and its signal.
void MessageImageCache::load(const Request& request) {
  const QString key = keyOf(request);
  if (key.isEmpty() || m_images.contains(key) || m_loading.contains(key)) return;
  m_loading.insert(key);
  backend::startDetached(fetchAndDecode(request, key));
}

// Not a coroutine itself, so the reference to the request is needed during the call alone; the
// coroutines it picks take a copy. Encrypted pictures use one store for image and full, so the
// viewer can reuse a file the list has fetched.
QCoro::Task<std::optional<QByteArray>> MessageImageCache::bytesFor(const Request& request) {
  switch (request.purpose) {
    case Purpose::image:
    case Purpose::full:
      if (request.encrypted) return cachedImageBytes(request);
      break;
    case Purpose::videoThumbnail: return cachedThumbnailBytes(request);
    case Purpose::replyThumbnail: return replyThumbnailBytes(request);
    case Purpose::sticker: break;
  }
  const std::optional<backend::MediaReference> reference = referenceOf(request);
  if (!reference || !m_fetch) return []() -> QCoro::Task<std::optional<QByteArray>> { co_return std::nullopt; }();
  if (request.purpose != Purpose::image) return m_fetch(*reference, 0, 0, false);
  return m_fetch(*reference, kImageThumbnailWidth, kImageThumbnailHeight, true);
}

QCoro::Task<void> MessageImageCache::fetchAndDecode(Request request, QString key) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::optional<QByteArray> bytes;
  try {
    QCoro::Task<std::optional<QByteArray>> fetching = bytesFor(request);
    bytes = co_await std::move(fetching);
  } catch (...) {
    bytes.reset();
  }
  guard.check();
  QImage decoded;
  if (bytes && !bytes->isEmpty()) {
    // The worker gets copies of the decoder, the bytes and the size and touches no member, so it
    // can finish after the cache is gone.
    QFuture<QImage> made = QtConcurrent::run(
        [decode = m_decode, bytes = *bytes, size = decodeSizeOf(request)] { return decode(bytes, size); });
    decoded = co_await made;
    guard.check();
  }
  // Cleared before either signal, so that a slot on imageFailed can call load() for the same key
  // again.
  m_loading.remove(key);
  if (decoded.isNull()) {
    emit imageFailed(key);
    co_return;
  }
  // The views waiting get the picture itself, also one too large to keep.
  m_images.insert(key, new QImage(decoded), costOf(decoded.sizeInBytes()));
  emit imageLoaded(key, decoded);
}

QCoro::Task<std::optional<QByteArray>> MessageImageCache::cachedImageBytes(Request request) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (const QByteArray* found = m_fullBytes.object(request.eventId)) co_return *found;
  const std::optional<backend::MediaReference> reference = referenceOf(request);
  if (!reference || !m_fetch || request.eventId.isEmpty()) co_return std::nullopt;
  // Bound first: g++ 12 may destroy a temporary inside a co_await expression twice.
  QCoro::Task<std::optional<QByteArray>> fetching = m_fetch(*reference, 0, 0, false);
  const std::optional<QByteArray> bytes = co_await std::move(fetching);
  guard.check();
  if (!bytes || bytes->isEmpty()) co_return std::nullopt;
  // The cache takes ownership of the new array. A file that costs more than the whole limit is
  // deleted by insert() at once, yet the caller still gets it from bytes. Failures have returned
  // above, so they are fetched again next time.
  m_fullBytes.insert(request.eventId, new QByteArray(*bytes), costOf(bytes->size()));
  co_return bytes;
}

QCoro::Task<std::optional<QByteArray>> MessageImageCache::cachedThumbnailBytes(Request request) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  if (const QByteArray* found = m_thumbnailBytes.object(request.eventId)) co_return *found;
  const std::optional<backend::MediaReference> reference = referenceOf(request);
  if (!reference || !m_fetch || request.eventId.isEmpty()) co_return std::nullopt;
  QCoro::Task<std::optional<QByteArray>> fetching = m_fetch(*reference, kVideoThumbnailEdge, kVideoThumbnailEdge, true);
  const std::optional<QByteArray> bytes = co_await std::move(fetching);
  guard.check();
  if (!bytes || bytes->isEmpty()) co_return std::nullopt;
  m_thumbnailBytes.insert(request.eventId, new QByteArray(*bytes), costOf(bytes->size()));
  co_return bytes;
}

QCoro::Task<std::optional<QByteArray>> MessageImageCache::replyThumbnailBytes(Request request) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  // A held entry without bytes counts as an answer: a thumbnail that failed fails again without a
  // fetch until its entry is pushed out.
  if (const auto it = m_replyThumbnails.constFind(request.eventId); it != m_replyThumbnails.cend()) co_return *it;
  const std::optional<backend::MediaReference> reference = referenceOf(request);
  std::optional<QByteArray> bytes;
  if (reference && m_fetch && !request.eventId.isEmpty()) {
    try {
      QCoro::Task<std::optional<QByteArray>> fetching =
          m_fetch(*reference, kReplyThumbnailEdge, kReplyThumbnailEdge, true);
      bytes = co_await std::move(fetching);
    } catch (...) {
      bytes.reset();
    }
    guard.check();
  }
  if (bytes && bytes->isEmpty()) bytes.reset();
  // A failed fetch is remembered as well; the oldest entry makes room.
  if (!m_replyThumbnails.contains(request.eventId)) {
    // The order is that of first answers, not of last use: with 60 held, the 61st event drops the
    // first. Two overlapping runs for one event can both arrive here, and the test above keeps the
    // second from listing the id twice, which would later remove a live entry too early.
    if (m_replyOrder.size() >= kReplyThumbnailEntries) m_replyThumbnails.remove(m_replyOrder.takeFirst());
    m_replyOrder.append(request.eventId);
  }
  m_replyThumbnails.insert(request.eventId, bytes);
  co_return bytes;
}

}  // namespace diz::chatview

#include "moc_message_image_cache.cpp"  // NOLINT(bugprone-suspicious-include): moc output
