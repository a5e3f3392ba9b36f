#pragma once

#include "chat/view/messages/message_image_cache.h"

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QSize>
#include <QString>

namespace diz::chatview {

// The picture of a message (an image, a video's thumbnail, a replied-to picture, a sticker),
// loaded through the account's message image cache and painted covering or fitting the item.
// `status` tells the views around it which box to show meanwhile.
class MessageImage : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  // "image", "video", "reply" or "sticker".
  Q_PROPERTY(QString purpose READ purpose WRITE setPurpose NOTIFY requestChanged)
  Q_PROPERTY(QString eventId READ eventId WRITE setEventId NOTIFY requestChanged)
  Q_PROPERTY(QString mediaUrl READ mediaUrl WRITE setMediaUrl NOTIFY requestChanged)
  Q_PROPERTY(bool encrypted READ encrypted WRITE setEncrypted NOTIFY requestChanged)
  // The message content's JSON, for encrypted media and thumbnails.
  Q_PROPERTY(QString source READ source WRITE setSource NOTIFY requestChanged)
  // The edge in device pixels the picture is decoded to cover, for a view that draws it small
  // (a grid's cell); 0: the purpose's own.
  Q_PROPERTY(int decodeSize READ decodeSize WRITE setDecodeSize NOTIFY requestChanged)
  // Cover the item (cropping) rather than fit inside it.
  Q_PROPERTY(bool cover READ cover WRITE setCover NOTIFY coverChanged)
  // Rounded corners of the painted picture.
  Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
  // The decoded picture's size; empty while there is none.
  Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageSizeChanged)
  // "none", "loading", "ready" or "failed".
  Q_PROPERTY(QString status READ status NOTIFY statusChanged)

 public:
  explicit MessageImage(QQuickItem* parent = nullptr);
  ~MessageImage() override;

  QString purpose() const;
  void setPurpose(const QString& purpose);
  QString eventId() const { return m_request.eventId; }
  void setEventId(const QString& eventId);
  QString mediaUrl() const { return m_request.mediaUrl; }
  void setMediaUrl(const QString& url);
  bool encrypted() const { return m_request.encrypted; }
  void setEncrypted(bool encrypted);
  QString source() const { return m_request.source; }
  void setSource(const QString& source);
  int decodeSize() const { return m_request.decodeSize; }
  void setDecodeSize(int size);
  bool cover() const { return m_cover; }
  void setCover(bool cover);
  QString status() const;
  qreal radius() const { return m_radius; }
  void setRadius(qreal radius);
  QSize imageSize() const;

  // Everything a picture is asked by at once, loading it afresh.
  void setRequest(const MessageImageCache::Request& request);

  // The cache to load through; unset: the installed account's. Takes effect at the next load.
  void setCache(MessageImageCache* cache);
  Q_INVOKABLE void reload();

  void paint(QPainter* painter) override;

 protected:
  void componentComplete() override;

 signals:
  void requestChanged();
  void coverChanged();
  void statusChanged();
  void radiusChanged();
  void imageSizeChanged();

 private:
  void requestEdited();
  void setState(MessageImageCache::Readiness readiness, const QImage& image);
  MessageImageCache* cache() const;

  MessageImageCache::Request m_request;
  bool m_cover = true;
  qreal m_radius = 0;
  MessageImageCache::Readiness m_readiness = MessageImageCache::Readiness::none;
  QImage m_image;
  QPointer<MessageImageCache> m_cache;
  QMetaObject::Connection m_loaded;
  QMetaObject::Connection m_failed;
  bool m_reloadQueued = false;
};

}  // namespace diz::chatview
