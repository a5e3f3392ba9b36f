#pragma once

#include "backend/base/lifetime_token.h"

#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QSet>
#include <QString>

#include <functional>

namespace diz::backend {
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {

// Event types and the power level members need to send them, in the caller's order.
using EventLevels = QList<QPair<QString, int>>;

// Lets members write the event types of their plugins: brings a room's "m.room.power_levels" up
// to date for them, when the own user is an administrator there (level 50 or more). A type that
// already has an integer level keeps it. A room and type list that was brought up to date (or
// needed nothing) is not examined again in this account's run.
class PluginPermissionService {
 public:
  PluginPermissionService(backend::RoomStateAccess& state, backend::RoomsFacade& rooms);

  // Never fails: a failed write is logged and tried again on the next call.
  QCoro::Task<void> ensureEventPowerLevels(QString roomId, EventLevels levels);

  static QString doneKey(const QString& roomId, const EventLevels& levels);
  bool isDone(const QString& key) const { return m_done.contains(key); }

 private:
  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  QSet<QString> m_done;
  backend::LifetimeToken m_lifetime{"PluginPermissionService"};
};

}  // namespace diz::plugins
