#pragma once

// The event calendars of a space: boards placed on one channel or one section
// ("com.diz.event_calendar.config" in the space room, read by the framework's one reader of the
// space's boards, kind eventCalendar), their events ("com.diz.event_calendar.event") and
// categories ("com.diz.event_calendar.category") in the board's data room: the channel for a
// channel board, the space room for a section board. Items of several boards in one room are told
// apart by their "board_id"; a channel board also claims items without one.

#include "backend/base/json.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace diz::plugins {
struct SpaceBoard;
}

namespace diz::plugins::calendar {

inline const QString kEventCalendarConfigType = QStringLiteral("com.diz.event_calendar.config");
inline const QString kEventCalendarEventType = QStringLiteral("com.diz.event_calendar.event");
inline const QString kEventCalendarCategoryType = QStringLiteral("com.diz.event_calendar.category");
inline const QString kEventCalendarPluginId = QStringLiteral("event_calendar");
inline const QString kEventCalendarCategoryColor = QStringLiteral("#3498DB");
// The boards of a space (the room plugin's screen) and one board ("event_calendar.board").
inline const QString kEventCalendarListSource =
    QStringLiteral("qrc:/Vynora/Calendar/event_calendars/qml/EventCalendarBoardListScreen.qml");
inline const QString kEventCalendarBoardSource =
    QStringLiteral("qrc:/Vynora/Calendar/event_calendars/qml/EventCalendarBoardScreen.qml");

enum class EventCalendarTargetType { section, channel };

struct EventCalendarBoard {
  QString id;
  QString name;
  EventCalendarTargetType targetType = EventCalendarTargetType::channel;
  QString targetId;
  int order = 0;

  static EventCalendarBoard fromSpaceBoard(const plugins::SpaceBoard& read);
  // {"name", "target_type", "target_id", "order"}, in this order.
  Json toJson() const;
  bool operator==(const EventCalendarBoard&) const = default;
};

// The room that holds the board's events and categories.
QString dataRoomOf(const EventCalendarBoard& board, const QString& spaceId);
// The item's "board_id" names the board, or, for a channel board, is missing or null.
bool belongsToBoard(const Json& content, const EventCalendarBoard& board);

struct EventCalendarEvent {
  QString id;
  QString title;
  QDateTime start;
  QDateTime end;
  std::optional<QString> categoryId;
  std::optional<QString> location;
  std::optional<QString> description;
  bool allDay = false;
  bool operator==(const EventCalendarEvent&) const = default;
};

struct EventCalendarCategory {
  QString id;
  QString name;
  int order = 0;
  bool operator==(const EventCalendarCategory&) const = default;
};

// A stored event; a missing, null or unparsable time reads as `now`; "all_day" only as true.
EventCalendarEvent eventFromJson(const QString& id, const Json& content, const QDateTime& now);
EventCalendarCategory categoryFromJson(const QString& id, const Json& content);

// A local wall-clock time as an event stores it: "yyyy-MM-ddTHH:mm:ss.zzz", no zone.
QString eventLocalTimeText(const QDateTime& local);
// A creation time in UTC: milliseconds, three further digits when the microseconds are not zero, "Z".
QString eventCreatedAtText(qint64 microsSinceEpoch);

// What a new event holds; empty texts are none.
struct NewEventCalendarEvent {
  QString title;
  QDateTime start;
  QDateTime end;
  std::optional<QString> categoryId;
  std::optional<QString> location;
  std::optional<QString> description;
  bool allDay = false;
};

// The event's ten keys in order: "board_id", "title", "start_time", "end_time", "category_id",
// "location", "description", "all_day", "created_by", "created_at" (none as null).
Json newEventJson(const QString& boardId, const NewEventCalendarEvent& event, const std::optional<QString>& createdBy,
                  qint64 createdAtMicros);
// {"board_id", "name", "color": "#3498DB", "icon": null, "order"}.
Json newCategoryJson(const QString& boardId, const QString& name, int order);

// The start and end of an event on the day of `date`: all-day from 00:00 to 23:59, else the times.
std::pair<QDateTime, QDateTime> eventSpan(QDate day, bool allDay, QTime from, QTime until);

}  // namespace diz::plugins::calendar
