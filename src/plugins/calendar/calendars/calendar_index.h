#pragma once

// The calendars of a space: the account's service (CalendarIndex::of, freed at sign-out), which
// reads the space's state on every call, so other members' calendars show at once and the own
// writes show through the pending writes; a write the server refused drops out with them.
// Calendars keep the room's level for their type (50 in a new space), which the server enforces.

#include "backend/base/lifetime_token.h"
#include "plugins/calendar/calendars/calendar_records.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins {
class PluginPermissionService;
}

namespace diz::plugins::calendar {

class CalendarIndex {
 public:
  CalendarIndex(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                std::shared_ptr<plugins::PluginPermissionService> permissions);

  // The account's (accountBoardService), made on first use; gone at sign-out.
  static CalendarIndex& of(backend::AccountGraph& graph);

  // Ascending by order; a new list the caller owns.
  QList<SpaceCalendar> calendarsOf(const QString& roomId);
  std::optional<SpaceCalendar> calendarForChannel(const QString& roomId, const QString& channelId);
  std::optional<SpaceCalendar> calendarForSection(const QString& roomId, const QString& sectionId);

  // Order = the number of calendars now. Completes once the state access took the write.
  QCoro::Task<SpaceCalendar> createCalendar(QString roomId, QStringList editRoles, QString name, QString targetId,
                                            CalendarTargetType targetType);
  // The calendar's counted events cleared one after another, then the calendar; a failing
  // write ends it there.
  QCoro::Task<void> deleteCalendar(QString roomId, QString calendarId);

  // What a deletion reads and clears: the counted events of a room and the clear of one (the
  // event store's). Unset: the room's state as it stands.
  struct EventRoad {
    std::function<QList<CalendarEvent>(const QString& roomId)> counted;
    std::function<QCoro::Task<void>(QString roomId, QString eventId)> clear;
  };
  void setEventRoad(EventRoad road) { m_events = std::move(road); }

 private:
  backend::RoomStateAccess& m_state;
  std::shared_ptr<plugins::PluginPermissionService> m_permissions;
  EventRoad m_events;
  QSet<QString> m_skipped;
  backend::LifetimeToken m_lifetime{"CalendarIndex"};
};

}  // namespace diz::plugins::calendar
