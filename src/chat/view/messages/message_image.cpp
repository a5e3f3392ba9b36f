/*
 * Draws one picture of a chat message, fetched through a MessageImageCache. The request setters
 * change a part of m_request and call requestEdited(), which gathers several edits into one queued
 * reload(). reload() settles on a state at once or waits for the cache's signals, and each outcome
 * passes through setState(), which swaps the picture and notifies bindings. paint() only scales
 * and clips what is there, so cover and radius need a repaint but no reload.
 */
#include "chat/view/messages/message_image.h"

#include <QMetaObject>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <utility>

namespace diz::chatview {

namespace {

using Purpose = MessageImageCache::Purpose;
using Readiness = MessageImageCache::Readiness;

// Read in both directions, by purpose() and setPurpose(), so a new purpose needs just one row
// here. Names have to stay unique.
const auto kPurposes = std::to_array<std::pair<const char*, Purpose>>({
    {"image", Purpose::image},
    {"video", Purpose::videoThumbnail},
    {"reply", Purpose::replyThumbnail},
    {"sticker", Purpose::sticker},
    {"full", Purpose::full},
});

}  // namespace

MessageImage::MessageImage(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

MessageImage::~MessageImage() = default;

QString MessageImage::purpose() const {
  for (const auto& [name, value] : kPurposes) {
    if (value == m_request.purpose) return QString::fromLatin1(name);
  }
  return {};
}

// An unknown name matches no row and leaves the request as it was, without a signal.
void MessageImage::setPurpose(const QString& purpose) {
  for (const auto& [name, value] : kPurposes) {
    if (purpose != QLatin1String(name) || value == m_request.purpose) continue;
    m_request.purpose = value;
    requestEdited();
  }
}

void MessageImage::setEventId(const QString& eventId) {
  if (eventId == m_request.eventId) return;
  m_request.eventId = eventId;
  requestEdited();
}

void MessageImage::setMediaUrl(const QString& url) {
  if (url == m_request.mediaUrl) return;
  m_request.mediaUrl = url;
  requestEdited();
}

void MessageImage::setEncrypted(bool encrypted) {
  if (encrypted == m_request.encrypted) return;
  m_request.encrypted = encrypted;
  requestEdited();
}

void MessageImage::setSource(const QString& source) {
  if (source == m_request.source) return;
  m_request.source = source;
  requestEdited();
}

void MessageImage::setDecodeSize(int size) {
  // Clamped before the comparison: with 0 stored, setting -5 becomes 0 and counts as no change.
  size = std::max(0, size);
  if (size == m_request.decodeSize) return;
  m_request.decodeSize = size;
  requestEdited();
}

void MessageImage::setCover(bool cover) {
  if (cover == m_cover) return;
  m_cover = cover;
  emit coverChanged();
  update();
}

void MessageImage::setRadius(qreal radius) {
  if (qFuzzyCompare(radius, m_radius)) return;
  m_radius = radius;
  emit radiusChanged();
  update();
}

QSize MessageImage::imageSize() const { return m_image.size(); }

QString MessageImage::status() const {
  switch (m_readiness) {
    case Readiness::none: return QStringLiteral("none");
    case Readiness::loading: return QStringLiteral("loading");
    case Readiness::ready: return QStringLiteral("ready");
    case Readiness::failed: return QStringLiteral("failed");
  }
  return {};
}

// Replaces all parts together, so there is no mixed state to wait out and the reload runs at once.
// A reload still queued from earlier edits then finds its flag cleared and does nothing.
void MessageImage::setRequest(const MessageImageCache::Request& request) {
  m_request = request;
  emit requestChanged();
  reload();
}

// Does not reload by itself; the cache given here is used from the next reload() on.
void MessageImage::setCache(MessageImageCache* cache) { m_cache = cache; }

MessageImageCache* MessageImage::cache() const {
  if (m_cache) return m_cache;
  return MessageImageCache::ofInstalledBackend();
}

void MessageImage::requestEdited() {
  emit requestChanged();
  // Before completion nothing is queued, because componentComplete() loads whatever the bindings
  // have set by then.
  if (!isComponentComplete() || m_reloadQueued) return;
  // The request's parts arrive one binding at a time (a viewer paging on sets the event, then
  // the address, then the content): one reload once they all have, never one of a mixed request,
  // whose picture would be kept under the new event's key.
  m_reloadQueued = true;
  // With this item as context, Qt drops the queued call if the item is destroyed first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!m_reloadQueued) return;
        reload();
      },
      Qt::QueuedConnection);
}

void MessageImage::componentComplete() {
  QQuickPaintedItem::componentComplete();
  reload();
}

// The old connections go first, so a late answer to the previous request can no longer replace the
// new picture.
void MessageImage::reload() {
  m_reloadQueued = false;
  disconnect(m_loaded);
  disconnect(m_failed);
  const Readiness readiness = MessageImageCache::readinessOf(m_request);
  const QString key = MessageImageCache::keyOf(m_request);
  MessageImageCache* images = cache();
  // An address that names no media of a home server keeps the loading box: nothing is asked.
  if (readiness != Readiness::loading || key.isEmpty() || !images) {
    setState(readiness, {});
    return;
  }
  const QImage cached = images->image(m_request);
  if (!cached.isNull()) {
    setState(Readiness::ready, cached);
    return;
  }
  setState(Readiness::loading, {});
  // Connected before load() is called, so an answer given during that call is not missed. The
  // cache signals for other requests too, hence the comparison with the captured key; the first
  // matching answer ends both connections.
  m_loaded =
      connect(images, &MessageImageCache::imageLoaded, this, [this, key](const QString& loaded, const QImage& image) {
        if (loaded != key) return;
        disconnect(m_loaded);
        disconnect(m_failed);
        setState(Readiness::ready, image);
      });
  m_failed = connect(images, &MessageImageCache::imageFailed, this, [this, key](const QString& failed) {
    if (failed != key) return;
    disconnect(m_loaded);
    disconnect(m_failed);
    setState(Readiness::failed, {});
  });
  images->load(m_request);
}

// The picture is in place before any signal, and the size is announced before the status, so a
// handler reacting to "ready" already reads the right imageSize. Going from a 320x240 picture to
// loading announces 0x0.
void MessageImage::setState(Readiness readiness, const QImage& image) {
  const QSize before = m_image.size();
  m_image = image;
  update();
  if (m_image.size() != before) emit imageSizeChanged();
  if (readiness == m_readiness) return;
  m_readiness = readiness;
  emit statusChanged();
}

void MessageImage::paint(QPainter* painter) {
  if (m_image.isNull()) return;
  const QRectF bounds = boundingRect();
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  const Qt::AspectRatioMode mode = m_cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
  // A 400x200 picture in a 100x100 item becomes 100x50 at y = 25 without cover; with cover it
  // becomes 200x100 at x = -50, and the clip below cuts off the overhang.
  const QSizeF shown = QSizeF(m_image.size()).scaled(bounds.size(), mode);
  const QRectF target((bounds.width() - shown.width()) / 2, (bounds.height() - shown.height()) / 2, shown.width(),
                      shown.height());
  if (m_radius > 0) {
    QPainterPath rounded;
    // The corners belong to the item's bounds, not to the picture: one that leaves margins keeps
    // its square corners where the curve does not reach it.
    rounded.addRoundedRect(bounds, m_radius, m_radius);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setClipPath(rounded);
  } else {
    painter->setClipRect(bounds);
  }
  painter->drawImage(target, m_image);
}

}  // namespace diz::chatview

#include "moc_message_image.cpp"  // NOLINT(bugprone-suspicious-include): moc output
