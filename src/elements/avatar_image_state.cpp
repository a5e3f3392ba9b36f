/*
 * Draws one avatar picture as a QML item. A change of URL, user or diameter leads to
 * loadThumbnail(), which resolves the address, takes the picture from the cache or waits for the
 * cache's signals, and passes the result to setImage(), which schedules a repaint. No setter loads
 * before componentComplete(), so the property values set at creation cause one load together. The
 * three stored connections belong to the latest load, and each new load drops them first.
 */
#include "elements/avatar_image_state.h"

#include "elements/avatar_image_cache.h"
#include "elements/profile_picture_cache.h"

#include <QPainter>
#include <QPainterPath>

namespace diz::elements {

AvatarImageState::AvatarImageState(QQuickItem* parent) : QQuickPaintedItem(parent) { setAntialiasing(true); }

AvatarImageState::~AvatarImageState() = default;

void AvatarImageState::setImageUrl(const QString& url) {
  if (url == m_imageUrl) return;
  m_imageUrl = url;
  emit imageUrlChanged();
  if (isComponentComplete()) loadThumbnail();
}

void AvatarImageState::setUserId(const QString& userId) {
  if (userId == m_userId) return;
  m_userId = userId;
  emit userIdChanged();
  if (isComponentComplete()) loadThumbnail();
}

void AvatarImageState::setDiameter(qreal diameter) {
  if (qFuzzyCompare(diameter, m_diameter)) return;
  const int before = thumbnailSize();
  m_diameter = diameter;
  emit diameterChanged();
  // The size is rounded up to whole pixels, so a small change may need no new picture: diameters
  // 20.1 and 20.4 both give 41.
  if (isComponentComplete() && thumbnailSize() != before) loadThumbnail();
}

int AvatarImageState::thumbnailSize() const { return AvatarImageCache::thumbnailSizeFor(m_diameter); }

void AvatarImageState::setCache(AvatarImageCache* cache) { m_cache = cache; }

AvatarImageCache* AvatarImageState::cache() const {
  // The QPointer turns null when the set cache is destroyed; from then on the installed account's
  // cache is used, which may be null too.
  if (m_cache) return m_cache;
  return AvatarImageCache::ofInstalledBackend();
}

void AvatarImageState::componentComplete() {
  QQuickPaintedItem::componentComplete();
  loadThumbnail();
}

void AvatarImageState::loadThumbnail() {
  // Drops what an earlier load still waits for, so a late answer for the previous URL or user
  // cannot replace the new picture.
  disconnect(m_profileHeard);
  disconnect(m_imageLoaded);
  disconnect(m_imageFailed);
  AvatarImageCache* images = cache();
  std::optional<QString> profileUrl;
  if (images && m_imageUrl.isEmpty() && !m_userId.isEmpty()) {
    profileUrl = images->profileAvatar(m_userId);
    ProfilePictureCache& pictures = images->pictures();
    // Each revision: a new entry for the user is loaded; after a reset the look-up starts again.
    m_profileHeard =
        connect(&pictures, &ProfilePictureCache::revisionChanged, this,
                [this, &pictures, userId = m_userId, resets = pictures.resets(), known = profileUrl.has_value()] {
                  if (userId != m_userId) return;
                  if (pictures.resets() != resets || (!known && pictures.contains(userId))) {
                    loadThumbnail();
                  }
                });
    if (!profileUrl) {
      images->lookUpProfileAvatar(m_userId);
      // A look-up that answered at once has loaded the picture already.
      if (images->profileAvatar(m_userId)) return;
    }
  }
  // While the look-up is still open this is empty, so the old picture is cleared below and the
  // initials show until the answer starts another load.
  const QString resolved = AvatarImageCache::resolveUrl(m_imageUrl, profileUrl);
  setResolvedUrl(resolved);
  const int size = thumbnailSize();
  if (!images || resolved.isEmpty() || size <= 0) {
    setImage({});
    return;
  }
  const QImage cached = images->image(resolved, size);
  if (!cached.isNull()) {
    setImage(cached);
    return;
  }
  // Another picture's pixels never stand in for this one.
  setImage({});
  // Both signals are connected before load(), which emits imageFailed at once for a URL that
  // failed earlier. The cache signals for every avatar, hence the check of URL and size.
  m_imageLoaded = connect(images, &AvatarImageCache::imageLoaded, this,
                          [this, resolved, size](const QString& url, int loadedSize, const QImage& image) {
                            if (url != resolved || loadedSize != size) return;
                            disconnect(m_imageLoaded);
                            disconnect(m_imageFailed);
                            setImage(image);
                          });
  m_imageFailed =
      connect(images, &AvatarImageCache::imageFailed, this, [this, resolved, size](const QString& url, int failedSize) {
        if (url != resolved || failedSize != size) return;
        disconnect(m_imageLoaded);
        disconnect(m_imageFailed);
        setImage({});
      });
  images->load(resolved, size);
}

void AvatarImageState::setResolvedUrl(const QString& url) {
  if (url == m_resolvedUrl) return;
  m_resolvedUrl = url;
  emit resolvedUrlChanged();
}

void AvatarImageState::setImage(const QImage& image) {
  // ready() is derived from m_image, so it is read before the assignment; replacing one picture by
  // another repaints without readyChanged.
  const bool wasReady = ready();
  m_image = image;
  update();
  if (wasReady != ready()) emit readyChanged();
}

void AvatarImageState::paint(QPainter* painter) {
  if (m_image.isNull()) return;
  const QRectF bounds = boundingRect();
  painter->setRenderHint(QPainter::Antialiasing);
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  QPainterPath circle;
  circle.addEllipse(bounds);
  painter->setClipPath(circle);
  // The middle of the picture, filling the circle.
  const QSizeF source = QSizeF(m_image.size()).scaled(bounds.size(), Qt::KeepAspectRatioByExpanding);
  // Image pixels per item unit. An 80 × 40 picture in a 20 × 20 item is scaled to 40 × 20, which
  // gives 2; the part shown is then 40 × 40 and starts at x = 20, y = 0.
  const qreal scale = qreal(m_image.width()) / source.width();
  const QSizeF shown = bounds.size() * scale;
  const QRectF from((m_image.width() - shown.width()) / 2, (m_image.height() - shown.height()) / 2, shown.width(),
                    shown.height());
  painter->drawImage(bounds, m_image, from);
}

}  // namespace diz::elements

#include "moc_avatar_image_state.cpp"  // NOLINT(bugprone-suspicious-include): moc output
