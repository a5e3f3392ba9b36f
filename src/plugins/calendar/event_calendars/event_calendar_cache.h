#pragma once

// The event calendars of one signed-in account: the boards of a space, their events with this
// device's unconfirmed new ones laid over, their categories, the writes and the move of a board
// with its items. Events and categories are read and written with the space's vault ring, also
// when they lie in a channel; the board list without one. A version of an event or a category
// counts only from a member of level 50 or more in its data room (the framework's rule for
// records that members write, with no owner rights: only editors write these), on every client
// and after every restart. Kept by the account graph and released at sign-out with its pending
// events, so the next account never sees them.

#include "backend/base/lifetime_token.h"
#include "plugins/calendar/event_calendars/event_calendar_records.h"
#include "plugins/framework/boards/accepted_states.h"
#include "plugins/framework/boards/move_state_entries.h"
#include "plugins/framework/space_record_parts.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QMetaObject>
#include <QString>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins::calendar {

class EventCalendarCache {
 public:
  EventCalendarCache(backend::RoomStateAccess& state, backend::RoomsFacade& rooms, plugins::SpaceRecordParts parts);
  ~EventCalendarCache();
  EventCalendarCache(const EventCalendarCache&) = delete;
  EventCalendarCache& operator=(const EventCalendarCache&) = delete;

  // The account's, made on first use; gone at sign-out.
  static EventCalendarCache& of(backend::AccountGraph& graph);

  // The boards by the framework's reader of the space's boards, sorted by order.
  QList<EventCalendarBoard> loadBoards(const QString& spaceId);
  std::optional<EventCalendarBoard> findBoard(const QString& spaceId, const QString& boardId);

  // The board's events (of the category when a filter is given), earliest start first. An own
  // new event shows until the room's state holds it; a filter that hides it keeps it pending.
  QList<EventCalendarEvent> eventsOfBoard(const QString& spaceId, const EventCalendarBoard& board,
                                          const std::optional<QString>& categoryFilter = std::nullopt);
  // The events of each board (by id) without a filter, reading each data room once.
  QHash<QString, qsizetype> eventCountsOf(const QString& spaceId, const QList<EventCalendarBoard>& boards);
  QList<EventCalendarCategory> categoriesOfBoard(const QString& spaceId, const EventCalendarBoard& board);

  // The new event's id once its write is accepted locally (it shows at once); a refused write
  // drops the pending event, is logged as "Event creation failed: …" and is passed on. One the
  // server refuses later goes from the pending events too, so the next reading lists it no more.
  QCoro::Task<QString> createEvent(QString spaceId, EventCalendarBoard board, NewEventCalendarEvent event);
  QCoro::Task<QString> createCategory(QString spaceId, EventCalendarBoard board, QString name, int order);
  QCoro::Task<void> deleteEvent(QString spaceId, EventCalendarBoard board, QString eventId);
  QCoro::Task<EventCalendarBoard> createBoard(QString spaceId, QString name, QString targetId,
                                              EventCalendarTargetType targetType);
  // {"deleted": true}; the events and categories stay where they are.
  QCoro::Task<void> deleteBoard(QString spaceId, QString boardId);
  // Events first, then categories, to the new data room with "board_id" set, then the entry.
  // Fails with a state error "Kalender nicht gefunden", or "Umzug unvollständig (…)" when an item
  // could not be written (the entry then stays; a new attempt continues). Nothing is written for
  // the same place.
  QCoro::Task<plugins::MoveCounts> moveBoard(QString spaceId, QString boardId, EventCalendarTargetType targetType,
                                             QString targetId);

  // Level 50 in the space: create, move, delete boards.
  bool canManageBoards(const QString& spaceId) const;
  // Level 50 in the board's data room: add events and categories, delete events.
  bool canEdit(const QString& spaceId, const EventCalendarBoard& board) const;

  // Data room id + ":" + event id → the content of an event created here and not yet seen.
  const QHash<QString, Json>& pendingEvents() const { return m_pending; }

  // The write of an event or category (RoomStateAccess::writeState with the ring); tests refuse
  // writes here.
  using WriteItem =
      std::function<QCoro::Task<void>(QString room, QString type, QString stateKey, Json content, QString ring)>;
  void setWriteItem(WriteItem write) { m_writeItem = std::move(write); }

 private:
  backend::StateContentMap acceptedItems(const QString& spaceId, const QString& room, const QString& type);
  QList<EventCalendarEvent> eventsIn(const QString& room, const backend::StateContentMap& stored,
                                     const EventCalendarBoard& board, const std::optional<QString>& categoryFilter);
  QCoro::Task<void> writeItem(QString room, QString type, QString stateKey, Json content, QString ring);
  QDateTime now() const;
  QString ownUserId() const;

  backend::RoomStateAccess& m_state;
  backend::RoomsFacade& m_rooms;
  plugins::SpaceRecordParts m_parts;
  plugins::AcceptedStates m_events;
  plugins::AcceptedStates m_categories;
  QHash<QString, Json> m_pending;
  WriteItem m_writeItem;
  QMetaObject::Connection m_refusalWatch;
  backend::LifetimeToken m_lifetime{"EventCalendarCache"};
};

}  // namespace diz::plugins::calendar
