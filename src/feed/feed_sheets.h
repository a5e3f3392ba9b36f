#pragma once

#include "backend/base/lifetime_token.h"
#include "feed/feed_parts.h"

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

namespace diz::feed {

// The composer sheet: a text, or a photo with an optional caption, and the visibility period.
class StatusComposerState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
  Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY changed)
  Q_PROPERTY(QUrl photoUrl READ photoUrl NOTIFY changed)
  Q_PROPERTY(QString photoFileName READ photoFileName NOTIFY changed)
  Q_PROPERTY(bool posting READ posting NOTIFY changed)
  Q_PROPERTY(bool canPost READ canPost NOTIFY changed)
  Q_PROPERTY(QVariantList choices READ choices CONSTANT)
  Q_PROPERTY(int chosenHours READ chosenHours WRITE setChosenHours NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  // The picker's bound for the longer side of a picture.
  static constexpr int kMaxSide = 1920;

  explicit StatusComposerState(QObject* parent = nullptr);
  explicit StatusComposerState(FeedParts parts, QObject* parent = nullptr);

  QString text() const { return m_text; }
  void setText(const QString& text);
  bool hasPhoto() const { return m_photo.has_value(); }
  QUrl photoUrl() const { return m_photoUrl; }
  QString photoFileName() const { return m_fileName; }
  const std::optional<QByteArray>& photoBytes() const { return m_photo; }
  bool posting() const { return m_posting; }
  bool canPost() const;
  QVariantList choices() const;
  int chosenHours();
  void setChosenHours(int hours);
  QVariantMap texts() const;

  // The picture the file dialog chose, scaled down to at most kMaxSide by kMaxSide.
  Q_INVOKABLE void pickPhoto(const QUrl& file);
  // The photo's bytes go; the remembered file name stays.
  Q_INVOKABLE void removePhoto();
  Q_INVOKABLE void post();
  QCoro::Task<void> postNow();
  // The bytes of a picture scaled to fit kMaxSide, as JPEG when scaled; none when not an image.
  static std::optional<QByteArray> scaledPicture(const QByteArray& bytes);

 signals:
  void changed();
  // The post was made: the sheet closes with true.
  void posted();

 private:
  FeedParts m_parts;
  QString m_text;
  std::optional<QByteArray> m_photo;
  QUrl m_photoUrl;
  QString m_fileName = QStringLiteral("status.jpg");
  bool m_posting = false;
  std::optional<int> m_chosenHours;
  backend::LifetimeToken m_lifetime{"StatusComposerState"};
};

// The screen "/feed/settings": the default period and which contacts see the own posts.
class FeedSettingsState : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool loading READ loading NOTIFY changed)
  Q_PROPERTY(QVariantList contacts READ contacts NOTIFY changed)
  Q_PROPERTY(QVariantList choices READ choices CONSTANT)
  Q_PROPERTY(int defaultHours READ defaultHours NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit FeedSettingsState(QObject* parent = nullptr);
  explicit FeedSettingsState(FeedParts parts, QObject* parent = nullptr);

  bool loading() const { return m_loading; }
  QVariantList contacts() const;
  QVariantList choices() const;
  int defaultHours() const { return m_defaultHours; }
  QVariantMap texts() const;
  const QSet<QString>& excluded() const { return m_excluded; }

  Q_INVOKABLE void chooseDefault(int hours);
  Q_INVOKABLE void setContactVisible(const QString& userId, bool visible);
  QCoro::Task<void> loadContacts();
  QCoro::Task<void> storeDefault(int hours);
  QCoro::Task<void> storeVisibility(QString userId, bool visible);

 signals:
  void changed();

 private:
  FeedParts m_parts;
  bool m_loading = true;
  QList<backend::DizUser> m_contacts;
  QSet<QString> m_excluded;
  int m_defaultHours = 24;
  backend::LifetimeToken m_lifetime{"FeedSettingsState"};
};

}  // namespace diz::feed
