#pragma once

// The moderation of a space by a member of level 50 or more: banning, unbanning or removing a
// member across the space, and saving a channel's access rule. Each action reports its failure
// in the snack bar.

#include "spaces/space_structure.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace diz::spacenav {

class SpaceRailState;

class SpaceModerationController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  // Own level 50 or more in the space.
  Q_PROPERTY(bool mayModerate READ mayModerate NOTIFY changed)
  Q_PROPERTY(bool busy READ busy NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit SpaceModerationController(QObject* parent = nullptr);
  SpaceModerationController(SpaceRailState* state, QObject* parent);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  bool mayModerate() const;
  bool busy() const { return m_busy; }
  QVariantMap texts() const;
  // Whether the user is the own account (no action offers itself on it).
  Q_INVOKABLE bool isOwnUser(const QString& userId) const;

  Q_INVOKABLE void ban(const QString& userId);
  Q_INVOKABLE void unban(const QString& userId);
  Q_INVOKABLE void remove(const QString& userId);
  // The access screen's save: "Rolle gespeichert" and `channelAccessSaved` once written.
  void saveChannelAccess(const QString& channelId, const rooms::ChannelAccess& access);

 signals:
  void changed();
  // An action ended; `ok` false when it failed.
  void done(bool ok);
  void channelAccessSaved();

 private:
  enum class Action { ban, unban, remove };
  void run(Action action, const QString& userId);

  QPointer<SpaceRailState> m_state;
  QString m_spaceId;
  bool m_busy = false;
};

}  // namespace diz::spacenav
