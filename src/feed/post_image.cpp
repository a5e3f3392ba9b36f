/*
 * Shows a post's picture by event id and keeps downloaded files in a cache shared by the items. A
 * new id or feed goes through start(), which takes the file from the cache or starts fetch();
 * either way the bytes go to show(), whose decoded image paint() draws.
 */
#include "feed/post_image.h"

#include "backend/base/detached_task.h"

#include <QPainter>

namespace diz::feed {

PostImageCache& PostImageCache::shared() {
  static PostImageCache cache;
  return cache;
}

std::optional<QByteArray> PostImageCache::find(const QString& eventId) const {
  // object() also marks the entry as recently used, which is why the cache member is mutable.
  const QByteArray* bytes = m_files.object(eventId);
  if (!bytes) return std::nullopt;
  return *bytes;
}

void PostImageCache::insert(const QString& eventId, const QByteArray& bytes) {
  // The cache owns this copy; its cost is its size in bytes.
  m_files.insert(eventId, new QByteArray(bytes), bytes.size());
}

PostImage::PostImage(QQuickItem* parent) : QQuickPaintedItem(parent) {}

void PostImage::setFeed(StatusFeedController* feed) {
  if (feed == m_feed) return;
  m_feed = feed;
  emit feedChanged();
  start();
}

void PostImage::setEventId(const QString& eventId) {
  if (eventId == m_eventId) return;
  m_eventId = eventId;
  emit eventIdChanged();
  start();
}

void PostImage::start() {
  // The old picture goes first, so a reused card does not show it under the new id.
  m_image = QImage();
  m_failed = false;
  emit stateChanged();
  update();
  if (m_eventId.isEmpty() || !m_feed) return;
  if (const std::optional<QByteArray> cached = PostImageCache::shared().find(m_eventId)) {
    show(m_eventId, *cached);
    return;
  }
  backend::startDetached(fetch(m_eventId));
}

QCoro::Task<void> PostImage::fetch(QString eventId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  std::optional<QByteArray> bytes;
  try {
    bytes = co_await m_feed->download(eventId);
  } catch (const backend::ObjectGone&) {
    throw;
  } catch (...) {
    bytes.reset();
  }
  // The item may have been destroyed during the wait.
  guard.check();
  // Another post was given meanwhile.
  if (eventId != m_eventId) co_return;
  if (!bytes || bytes->isEmpty()) {
    m_failed = true;
    emit stateChanged();
    update();
    co_return;
  }
  PostImageCache::shared().insert(eventId, *bytes);
  show(eventId, *bytes);
}

void PostImage::show(const QString& eventId, const QByteArray& bytes) {
  if (eventId != m_eventId) return;
  QImage image;
  if (!image.loadFromData(bytes)) {
    m_failed = true;
  } else {
    m_image = std::move(image);
  }
  emit stateChanged();
  update();
}

void PostImage::paint(QPainter* painter) {
  if (m_image.isNull() || width() <= 0 || height() <= 0) return;
  const QSizeF box(width(), height());
  // Fills the box and centres the excess: a 400 by 200 image in a 100 by 100 box becomes 200 by
  // 100 and starts at x = -50; the clip cuts both ends.
  QSizeF covered = QSizeF(m_image.size()).scaled(box, Qt::KeepAspectRatioByExpanding);
  const QRectF target((box.width() - covered.width()) / 2, (box.height() - covered.height()) / 2, covered.width(),
                      covered.height());
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  painter->setClipRect(QRectF(QPointF(0, 0), box));
  painter->drawImage(target, m_image);
}

}  // namespace diz::feed

#include "moc_post_image.cpp"  // NOLINT(bugprone-suspicious-include): moc output
