#pragma once

// The screen "/create-space": a new space with name, description and picture; its vault is
// switched on by the creation.

#include <QtQml/qqmlregistration.h>
#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantMap>

namespace diz::spacenav {

class SpaceRailState;

class NewSpaceController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString name READ name WRITE setName NOTIFY changed)
  Q_PROPERTY(QString description READ description WRITE setDescription NOTIFY changed)
  Q_PROPERTY(QString avatarPath READ avatarPath NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit NewSpaceController(QObject* parent = nullptr);
  NewSpaceController(SpaceRailState* state, QObject* parent);

  QString name() const { return m_name; }
  void setName(const QString& name);
  QString description() const { return m_description; }
  void setDescription(const QString& description);
  QString avatarPath() const { return m_avatarPath; }
  bool busy() const { return m_busy; }
  QVariantMap texts() const;

  // The picker's result: kept as the space's picture.
  Q_INVOKABLE void setAvatar(const QByteArray& bytes, const QString& mimeType, const QString& path);
  Q_INVOKABLE void create();

  // The upload's file name for the picture's type: "avatar.png" or "avatar.jpg".
  static QString avatarFileName(const QString& mimeType);

 signals:
  void changed();
  void created(const QString& spaceId);
  void finished();

 private:
  QPointer<SpaceRailState> m_state;
  QString m_name;
  QString m_description;
  QByteArray m_avatar;
  QString m_avatarType;
  QString m_avatarPath;
  bool m_busy = false;
};

}  // namespace diz::spacenav
