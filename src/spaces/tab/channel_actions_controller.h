#pragma once

// The long press on a channel row: mute or unmute the channel, rename it, delete it (after the
// backup and the typed name of the deletion dialog), leave it. The sheet's rows follow the
// channel's notification setting and the own power level in the channel, both read when they
// are asked for. A failure shows its user text in the snack bar while the row is still shown.

#include "backend/base/lifetime_token.h"

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <chrono>
#include <optional>

namespace diz::spacenav {

class SpaceRailState;

// The rows of the actions sheet in order: "unmute" (reduced) or "mute", "edit" (level 50 or
// more), "delete" (level 100 or more), "leave", "cancel".
QStringList channelActionIds(bool reduced, qint64 ownLevelInChannel);

struct ChannelMuteDuration {
  QString label;
  // None: without end ("Dauerhaft").
  std::optional<std::chrono::seconds> duration;
};
// "1 Stunde", "8 Stunden", "24 Stunden", "7 Tage", "Dauerhaft" in the current language.
QList<ChannelMuteDuration> channelMuteDurations();

class ChannelActionsController : public QObject {
  Q_OBJECT
  QML_ELEMENT
  // The space whose panel shows the rows (the deletion's backup reads it).
  Q_PROPERTY(QString spaceId READ spaceId WRITE setSpaceId NOTIFY changed)
  Q_PROPERTY(QVariantMap texts READ texts CONSTANT)

 public:
  explicit ChannelActionsController(QObject* parent = nullptr);
  // A given state instead of the installed account's (tests).
  ChannelActionsController(SpaceRailState* state, QObject* parent);

  QString spaceId() const { return m_spaceId; }
  void setSpaceId(const QString& spaceId);
  QVariantMap texts() const;

  // The actions sheet's entries {"id", "label", "icon", "danger", "subtitle", "divider"}.
  Q_INVOKABLE QVariantList actionEntries(const QString& roomId) const;
  // The mute duration sheet's entries: "0" … "4" by the durations' order, then "cancel".
  Q_INVOKABLE QVariantList muteEntries() const;
  Q_INVOKABLE QString channelName(const QString& roomId) const;

  Q_INVOKABLE void unmute(const QString& roomId);
  // The index of the chosen duration.
  Q_INVOKABLE void mute(const QString& roomId, int durationIndex);
  // The rename dialog's text: trimmed, a non-empty one becomes the channel's name (also when
  // unchanged); a blank one does nothing.
  Q_INVOKABLE void rename(const QString& roomId, const QString& name);
  // After the leave confirmation's yes.
  Q_INVOKABLE void leave(const QString& roomId);
  // After the confirmed deletion dialog: the channel's data wiped, its members removed, the
  // channel left and taken out of the space; the outcome shown.
  Q_INVOKABLE void deleteChannel(const QString& roomId);

 signals:
  void changed();
  // An action's backend call ended, either way (tests wait for it).
  void actionDone();

 private:
  QPointer<SpaceRailState> m_state;
  QString m_spaceId;
  backend::LifetimeToken m_lifetime{"ChannelActionsController"};
};

}  // namespace diz::spacenav
