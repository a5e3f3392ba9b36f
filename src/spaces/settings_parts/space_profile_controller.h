#pragma once

// The own profile in one space on its details page, for every member: the picture and the name
// that apply in this space only ("com.diz.space_profiles", written into the own member events
// of the space's rooms by SpaceProfileService). After each change the snack bar says in how many
// channels it was set.

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QMetaObject>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace diz::rooms {
class SpaceProfileService;
}

namespace diz::spacenav {

class SpaceProfileController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  // The override; empty when there is none.
  Q_PROPERTY(QString nickname READ nickname NOTIFY changed)
  Q_PROPERTY(QString avatarUrl READ avatarUrl NOTIFY changed)
  Q_PROPERTY(bool hasNickname READ hasNickname NOTIFY changed)
  Q_PROPERTY(bool hasAvatar READ hasAvatar NOTIFY changed)
  // The name whose initial the avatar shows without a picture: the nickname, else the own
  // handle, else "?".
  Q_PROPERTY(QString avatarName READ avatarName NOTIFY changed)
  // "Mein Name hier", with ": " + the nickname when one is set.
  Q_PROPERTY(QString buttonText READ buttonText NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SpaceProfileController(QObject* parent = nullptr);
  ~SpaceProfileController() override;

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QString nickname() const { return m_nickname; }
  QString avatarUrl() const { return m_avatarUrl; }
  bool hasNickname() const { return !m_nickname.isEmpty(); }
  bool hasAvatar() const { return !m_avatarUrl.isEmpty(); }
  QString avatarName() const;
  QString buttonText() const;
  bool busy() const { return m_busy; }
  QVariantMap texts() const;

  // The account's profile service; unset: the one of the account's space services.
  void setProfileService(rooms::SpaceProfileService* service);

  Q_INVOKABLE void refresh();
  // The name dialog's answer: an empty text clears the nickname (as "Zurücksetzen" does).
  Q_INVOKABLE void saveNickname(const QString& text);
  Q_INVOKABLE void removePicture();
  // A picked and cropped picture.
  Q_INVOKABLE void setPicture(const QByteArray& bytes, const QString& mimeType);

 signals:
  void changed();
  // A change ended: the snack bar's text, `ok` false when it failed.
  void done(bool ok, const QString& text);

 private:
  rooms::SpaceProfileService* service() const;
  void read();
  void follow();
  void run(int kind, QString nickname, QByteArray bytes, QString mimeType);

  QString m_spaceId;
  QString m_nickname;
  QString m_avatarUrl;
  QString m_handle;
  bool m_busy = false;
  rooms::SpaceProfileService* m_service = nullptr;
  QMetaObject::Connection m_changes;
};

}  // namespace diz::spacenav
