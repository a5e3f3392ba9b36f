#include "elements/avatar_image_cache.h"

#include "backend/base/detached_task.h"
#include "backend/composition/account_graph.h"
#include "backend/composition/diz_backend.h"
#include "backend/services/media_service.h"
#include "backend/services/people_service.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QRegularExpression>
#include <QUrl>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cmath>
#include <memory>

namespace diz::elements {

namespace {

constexpr int kBytesPerKiB = 1024;

// The people service belongs to the graph, which a load under way holds.
QCoro::Task<std::optional<QString>> profileAvatarOf(backend::PeopleService& people, QString userId) {
  const std::optional<backend::DizUser> user = co_await people.profile(userId);
  if (!user || !user->avatarUrl || user->avatarUrl->isEmpty()) co_return std::nullopt;
  co_return user->avatarUrl->toString();
}

}  // namespace

AvatarImageCache::AvatarImageCache(Sources sources, int costLimitKiB)
    : m_sources(std::move(sources)), m_pictures(m_sources.profileAvatar) {
  m_images.setMaxCost(costLimitKiB);
  connect(&m_pictures, &ProfilePictureCache::answered, this, &AvatarImageCache::profileAvatarKnown);
}

AvatarImageCache::~AvatarImageCache() = default;

AvatarImageCache& AvatarImageCache::of(backend::AccountGraph& graph) {
  if (AvatarImageCache* made = graph.kept<AvatarImageCache>()) return *made;
  Sources sources;
  // Plain lambdas that hand out the services' tasks: nothing of theirs is read after a wait.
  sources.thumbnail = [&media = graph.mediaService()](const QString& mediaUri, int size) {
    return media.thumbnail(backend::MediaReference::ofUri(mediaUri), size, size);
  };
  sources.profileAvatar = [&people = graph.peopleService()](QString userId) {
    return profileAvatarOf(people, std::move(userId));
  };
  // Anchored like the graph's own objects: a load under way holds the account.
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  return graph.keep(std::make_shared<AvatarImageCache>(std::move(sources)));
}

AvatarImageCache* AvatarImageCache::ofInstalledBackend() {
  if (!backend::DizBackend::isInstalled()) return nullptr;
  return &of(backend::DizBackend::instance().graph());
}

void AvatarImageCache::endFor(backend::AccountGraph& graph) {
  // Avatars still shown hear the reset and look again, into the next account's cache.
  if (AvatarImageCache* kept = graph.kept<AvatarImageCache>()) kept->pictures().reset();
  graph.release<AvatarImageCache>();
}

QString AvatarImageCache::resolveUrl(const QString& imageUrl, const std::optional<QString>& profileUrl) {
  if (!imageUrl.isEmpty()) return imageUrl;
  return profileUrl.value_or(QString());
}

std::optional<QString> AvatarImageCache::mediaUriOf(const QString& url) {
  const QUrl parsed(url, QUrl::StrictMode);
  if (!parsed.isValid()) return std::nullopt;
  const QString scheme = parsed.scheme();
  if (scheme == QStringLiteral("mxc")) {
    if (parsed.host().isEmpty() || parsed.path().size() < 2) return std::nullopt;
    return url;
  }
  if (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")) return std::nullopt;
  // A server's own address for the media; the bytes still come through the account's server.
  static const QRegularExpression mediaPath(QStringLiteral(
      "^/_matrix/(?:media/(?:v3|r0)|client/v1/media)/(?:thumbnail|download)/([^/]+)/([A-Za-z0-9_-]+)(?:/[^/]*)?$"));
  const QRegularExpressionMatch match = mediaPath.match(parsed.path(QUrl::FullyEncoded));
  if (!match.hasMatch()) return std::nullopt;
  // A server name: host and port, nothing that could leave its segment.
  static const QRegularExpression serverName(QStringLiteral("^[A-Za-z0-9.:\\[\\]-]+$"));
  const QString server = QUrl::fromPercentEncoding(match.captured(1).toUtf8());
  if (!serverName.match(server).hasMatch()) return std::nullopt;
  return QStringLiteral("mxc://") + server + QLatin1Char('/') + match.captured(2);
}

QImage AvatarImageCache::decode(const QByteArray& bytes, int size) {
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  reader.setAutoTransform(true);
  const QSize full = reader.size();
  if (full.isValid() && size > 0 && full.width() > size && full.height() > size) {
    reader.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatioByExpanding));
  }
  QImage image = reader.read();
  if (image.isNull()) return {};
  return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

int AvatarImageCache::thumbnailSizeFor(qreal diameter) {
  if (!(diameter > 0)) return 0;
  return int(std::ceil(diameter * 2));
}

std::optional<QString> AvatarImageCache::profileAvatar(const QString& userId) const {
  if (!m_pictures.contains(userId)) return std::nullopt;
  return m_pictures.lookup(userId).value_or(QString());
}

void AvatarImageCache::lookUpProfileAvatar(const QString& userId) { backend::startDetached(m_pictures.fetch(userId)); }

QString AvatarImageCache::keyOf(const QString& url, int size) { return QString::number(size) + QLatin1Char('|') + url; }

QImage AvatarImageCache::image(const QString& url, int size) {
  const QImage* found = m_images.object(keyOf(url, size));
  return found ? *found : QImage();
}

bool AvatarImageCache::isLoading(const QString& url, int size) const { return m_loading.contains(keyOf(url, size)); }

bool AvatarImageCache::hasFailed(const QString& url) const { return m_failed.contains(url); }

void AvatarImageCache::load(const QString& url, int size) {
  const QString key = keyOf(url, size);
  if (m_images.contains(key) || m_loading.contains(key)) return;
  // A bad address is asked once, not again with every avatar that shows it.
  if (m_failed.contains(url)) {
    emit imageFailed(url, size);
    return;
  }
  m_loading.insert(key);
  backend::startDetached(fetchAndDecode(url, size));
}

QCoro::Task<void> AvatarImageCache::fetchAndDecode(QString url, int size) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  QImage decoded;
  // Avatar addresses come from rooms, members, profiles and the directory: only media of the
  // account's server, through the media operation; never a local file or resource.
  if (const std::optional<QString> mediaUri = mediaUriOf(url); mediaUri && m_sources.thumbnail) {
    const std::optional<QByteArray> bytes = co_await m_sources.thumbnail(*mediaUri, size);
    guard.check();
    if (bytes && !bytes->isEmpty()) {
      QFuture<QImage> made = QtConcurrent::run([bytes = *bytes, size] { return decode(bytes, size); });
      decoded = co_await made;
      guard.check();
    }
  }
  const QString key = keyOf(url, size);
  m_loading.remove(key);
  if (decoded.isNull()) {
    m_failed.insert(url);
    emit imageFailed(url, size);
    co_return;
  }
  const int cost = std::max(1, int(decoded.sizeInBytes() / kBytesPerKiB));
  // The avatars waiting get the picture itself, also one too large to keep.
  m_images.insert(key, new QImage(decoded), cost);
  emit imageLoaded(url, size, decoded);
}

}  // namespace diz::elements

#include "moc_avatar_image_cache.cpp"  // NOLINT(bugprone-suspicious-include): moc output
