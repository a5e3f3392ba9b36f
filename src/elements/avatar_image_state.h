#pragma once

#include <QtQml/qqmlregistration.h>
#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QString>

namespace diz::elements {

class AvatarImageCache;

// The picture of a UserAvatar: resolves its URL (the given one, else the user's profile picture
// as the account's avatar cache knows it, asked once per user), loads it through the account
// as a thumbnail at twice the diameter and paints it clipped to the circle. While nothing is
// resolved, loading or failed, it paints nothing and `ready` is false, so the initials show.
class AvatarImageState : public QQuickPaintedItem {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString imageUrl READ imageUrl WRITE setImageUrl NOTIFY imageUrlChanged)
  Q_PROPERTY(QString userId READ userId WRITE setUserId NOTIFY userIdChanged)
  Q_PROPERTY(qreal diameter READ diameter WRITE setDiameter NOTIFY diameterChanged)
  // What the picture is loaded from; empty while there is none.
  Q_PROPERTY(QString resolvedUrl READ resolvedUrl NOTIFY resolvedUrlChanged)
  // The edge of the thumbnail asked for, in pixels.
  Q_PROPERTY(int thumbnailSize READ thumbnailSize NOTIFY diameterChanged)
  Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)

 public:
  explicit AvatarImageState(QQuickItem* parent = nullptr);
  ~AvatarImageState() override;

  QString imageUrl() const { return m_imageUrl; }
  void setImageUrl(const QString& url);
  QString userId() const { return m_userId; }
  void setUserId(const QString& userId);
  qreal diameter() const { return m_diameter; }
  void setDiameter(qreal diameter);
  QString resolvedUrl() const { return m_resolvedUrl; }
  int thumbnailSize() const;
  bool ready() const { return !m_image.isNull(); }

  // The cache to load through; unset: the installed account's. Takes effect at the next load.
  void setCache(AvatarImageCache* cache);

  // Resolves the URL again and asks for its picture; the avatar redraws when it is there.
  Q_INVOKABLE void loadThumbnail();

  void paint(QPainter* painter) override;

 protected:
  void componentComplete() override;

 signals:
  void imageUrlChanged();
  void userIdChanged();
  void diameterChanged();
  void resolvedUrlChanged();
  void readyChanged();

 private:
  void setResolvedUrl(const QString& url);
  void setImage(const QImage& image);
  AvatarImageCache* cache() const;

  QString m_imageUrl;
  QString m_userId;
  qreal m_diameter = 0;
  QString m_resolvedUrl;
  QImage m_image;
  QPointer<AvatarImageCache> m_cache;
  QMetaObject::Connection m_profileHeard;
  QMetaObject::Connection m_imageLoaded;
  QMetaObject::Connection m_imageFailed;
};

}  // namespace diz::elements
