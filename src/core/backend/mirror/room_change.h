#pragma once

#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>

namespace diz::backend {

// The event types of one room that a sync cycle brought: of changed state and of timeline events.
struct RoomChange {
  QString roomId;
  QSet<QString> types;

  // True when any of `ownTypes` changed; screens reload only then.
  bool affectsAny(const QStringList& ownTypes) const;
  bool affectsAny(const QSet<QString>& ownTypes) const;

  bool operator==(const RoomChange&) const = default;
};

// A room the user is no longer in, as a sync cycle reported it: the own membership ("leave" or
// "ban") and who set it (empty when the answer named nobody; the user's own leaving then).
struct RoomRemoval {
  QString roomId;
  QString membership;
  QString senderId;

  bool operator==(const RoomRemoval&) const = default;
};

}  // namespace diz::backend

Q_DECLARE_METATYPE(diz::backend::RoomChange)
Q_DECLARE_METATYPE(diz::backend::RoomRemoval)
