#pragma once

// The events and categories of a room's calendars: the account's service
// (CalendarEventStore::of, freed at sign-out), reading the room's state through its state access
// on every call and writing through it. Events are written at level 0, so any member could write
// any of them: a new event counts only from a member whom its calendar lets edit (an event
// without a known calendar by the room's level for the type), a later version or the clear only
// from the sender of the first counted version or from level 50 (AcceptedStates); that sender is
// the event's creator, whatever the content names. Categories keep the room's level for their
// type, which the server enforces.

#include "backend/base/lifetime_token.h"
#include "plugins/calendar/calendars/calendar_records.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/records/read_memo.h"
#include "plugins/framework/space_record_parts.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <exception>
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

namespace diz::rooms {
using MemberRoleTable = QMap<QString, QStringList>;
}

namespace diz::plugins::calendar {

// A new event as the store wrote it, and the failure of its chat notice (none when sent). The
// event exists once the state write succeeded, whatever the notice did.
struct NewCalendarEvent {
  CalendarEvent event;
  std::exception_ptr noticeFailure;
};

class CalendarEventStore {
 public:
  using Parts = plugins::SpaceRecordParts;

  CalendarEventStore(backend::RoomStateAccess& state, backend::RoomsFacade& rooms,
                     std::shared_ptr<plugins::PluginPermissionService> permissions, Parts parts);

  // The account's (accountSpaceService), made on first use; gone at sign-out.
  static CalendarEventStore& of(backend::AccountGraph& graph);

  // The room's counted events from the cached state (own writes included), by start.
  QList<CalendarEvent> events(const QString& roomId);
  QList<CalendarEvent> eventsOfCalendar(const QString& roomId, const QString& calendarId);
  // The same over what the server holds now: an entry the server no longer holds is left out
  // (an own write it refused). Fails with the fetch's error.
  QCoro::Task<QList<CalendarEvent>> fetchEvents(QString roomId);
  QCoro::Task<QList<CalendarEvent>> fetchEventsOfCalendar(QString roomId, QString calendarId);
  // The live categories, by name.
  QList<CalendarCategory> categories(const QString& roomId);

  // Writes the event, then sends its notice. Fails only when the state write fails.
  QCoro::Task<NewCalendarEvent> createEvent(QString roomId, QString calendarId, QString categoryId, QString description,
                                            QDateTime end, QDateTime start, QString title);
  // Clears the event. When the room's state holds a version this device did not count (another
  // member's rewrite or clear), the counted version goes back first, so the clear is a new
  // version every device takes.
  QCoro::Task<void> deleteEvent(QString roomId, QString eventId);
  QCoro::Task<CalendarCategory> createCategory(QString roomId, quint32 color, QString name);
  QCoro::Task<void> deleteCategory(QString roomId, QString categoryId);

  // Whether the member edits the calendar's events: the own user by his level in the room's
  // model, another member by the room's power levels; then the edit roles (mayEditCalendar) over
  // the member's roles and the default role of the space.
  bool canEditCalendar(const QString& roomId, const QString& userId, const SpaceCalendar& calendar);
  // Whether the own level reaches the room's level for writing the type.
  bool mayWriteType(const QString& roomId, const QString& type);

  // The member's counted roles in the space and the space's default role ("" when unset), as
  // this account's state of the space holds them.
  QStringList memberRoleIds(const QString& spaceId, const QString& userId);
  QString defaultRoleId(const QString& spaceId);

  QString ownUserId() const;

 private:
  struct RoomRules;
  rooms::MemberRoleTable memberRoleTable(const QString& spaceId);
  // The counted events of the entries (none: the room's cached state as it is now).
  QList<CalendarEvent> counted(const QString& roomId, const backend::StateSenderMap* entries,
                               QMap<QString, Json>* contents = nullptr);
  qint64 levelIn(const QString& roomId, const QString& userId);
  void noteSkipped(const QString& roomId, const QString& type, const QString& stateKey, const QString& key);
  QDateTime now() const;

  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  std::shared_ptr<plugins::PluginPermissionService> m_permissions;
  Parts m_parts;
  plugins::AcceptedStates m_events;
  // The events decoded from each room's last accepted contents, by start, while those stay the
  // same (their version).
  plugins::ReadMemo<QList<CalendarEvent>, plugins::AcceptedStates::AcceptedItems> m_decoded;
  // Room id → each accepted event as decoded from its content, for the next decode after a change.
  QHash<QString, plugins::DecodedByContent<std::optional<CalendarEvent>>> m_decodedEvents;
  QSet<QString> m_skipped;
  backend::LifetimeToken m_lifetime{"CalendarEventStore"};
};

}  // namespace diz::plugins::calendar
