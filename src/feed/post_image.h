#pragma once

#include "backend/base/lifetime_token.h"
#include "feed/status_feed_controller.h"

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QCache>
#include <QCoroTask>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>

#include <optional>

namespace diz::feed {

// The downloaded media files of posts by event id, shared by every card of the run. Bounded by
// bytes: the least recently used files go once the bound is passed (a long run through many
// photo posts would otherwise keep every one of them in memory).
class PostImageCache {
 public:
  static constexpr qsizetype kDefaultLimitBytes = qsizetype(64) * 1024 * 1024;

  static PostImageCache& shared();

  explicit PostImageCache(qsizetype limitBytes = kDefaultLimitBytes) : m_files(limitBytes) {}

  std::optional<QByteArray> find(const QString& eventId) const;
  // A file larger than the whole bound is not kept.
  void insert(const QString& eventId, const QByteArray& bytes);
  qsizetype totalBytes() const { return m_files.totalCost(); }
  qsizetype limitBytes() const { return m_files.maxCost(); }
  void clear() { m_files.clear(); }

 private:
  mutable QCache<QString, QByteArray> m_files;
};

// The picture of a post, scaled to cover the item: the file from the shared cache, else
// downloaded once per event id; `failed` when there is none or it does not decode.
class PostImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(diz::feed::StatusFeedController* feed READ feed WRITE setFeed NOTIFY feedChanged)
  Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY eventIdChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY stateChanged)
  Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)

 public:
  explicit PostImage(QQuickItem* parent = nullptr);

  StatusFeedController* feed() const { return m_feed; }
  void setFeed(StatusFeedController* feed);
  QString eventId() const { return m_eventId; }
  void setEventId(const QString& eventId);
  bool ready() const { return !m_image.isNull(); }
  bool failed() const { return m_failed; }

  void paint(QPainter* painter) override;

 signals:
  void feedChanged();
  void eventIdChanged();
  void stateChanged();

 private:
  void start();
  QCoro::Task<void> fetch(QString eventId);
  void show(const QString& eventId, const QByteArray& bytes);

  QPointer<StatusFeedController> m_feed;
  QString m_eventId;
  QImage m_image;
  bool m_failed = false;
  backend::LifetimeToken m_lifetime{"PostImage"};
};

}  // namespace diz::feed
