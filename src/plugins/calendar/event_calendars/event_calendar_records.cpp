/*
 * Turns stored JSON into the structs that the cache and the screens work with, and builds the JSON
 * for new boards, events and categories. Reading is tolerant: a field that is missing or of the
 * wrong type gets a fallback, so one odd record does not stop the reading of the others. Writing
 * goes the other way with a fixed set of keys. Nothing here keeps state or reads a clock; the
 * caller passes in the current time and the creation time.
 */
#include "plugins/calendar/event_calendars/event_calendar_records.h"

#include "base/text.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/records/iso_micros.h"
#include "ui/formats.h"

#include <cmath>

namespace diz::plugins::calendar {

namespace {

// The type is checked before get, which would throw on a number or null. A title of 5 therefore
// reads as none, while "" counts as a present, empty text.
std::optional<QString> textAt(const Json& content, const char* key) {
  const auto found = content.find(key);
  if (found == content.end() || !found->is_string()) return std::nullopt;
  return toQString(found->get<std::string>());
}

// Both times of an event get the same `now` from the caller, so an event without any times starts
// and ends at the same instant.
QDateTime timeAt(const Json& content, const char* key, const QDateTime& now) {
  const std::optional<QString> text = textAt(content, key);
  if (!text) return now;
  return ui::tryParseDateTime(*text).value_or(now);
}

Json textOrNull(const std::optional<QString>& text) {
  if (!text) return nullptr;
  return toStdString(*text);
}

}  // namespace

EventCalendarBoard EventCalendarBoard::fromSpaceBoard(const plugins::SpaceBoard& read) {
  EventCalendarBoard board;
  board.id = read.id;
  board.name = read.name;
  // Any place kind other than section becomes a channel.
  board.targetType = read.placeKind == plugins::PlaceKind::section ? EventCalendarTargetType::section
                                                                   : EventCalendarTargetType::channel;
  board.targetId = read.targetId;
  board.order = read.order;
  return board;
}

Json EventCalendarBoard::toJson() const {
  plugins::SpaceBoard board;
  board.id = id;
  board.name = name;
  board.placeKind =
      targetType == EventCalendarTargetType::section ? plugins::PlaceKind::section : plugins::PlaceKind::channel;
  board.targetId = targetId;
  board.order = order;
  return plugins::spaceBoardToJson(plugins::SpaceBoardKind::eventCalendar, board);
}

QString dataRoomOf(const EventCalendarBoard& board, const QString& spaceId) {
  // A section is no room of its own, so its board's items lie in the space room.
  return board.targetType == EventCalendarTargetType::channel ? board.targetId : spaceId;
}

bool belongsToBoard(const Json& content, const EventCalendarBoard& board) {
  if (!content.is_object()) return false;
  const auto found = content.find("board_id");
  if (found == content.end() || found->is_null()) return board.targetType == EventCalendarTargetType::channel;
  // A "board_id" that is neither null nor a text, such as 7, matches no board, not even the
  // channel's own.
  return found->is_string() && toQString(found->get<std::string>()) == board.id;
}

EventCalendarEvent eventFromJson(const QString& id, const Json& content, const QDateTime& now) {
  EventCalendarEvent event;
  event.id = id;
  event.title = textAt(content, "title").value_or(QString());
  event.start = timeAt(content, "start_time", now);
  event.end = timeAt(content, "end_time", now);
  event.categoryId = textAt(content, "category_id");
  event.location = textAt(content, "location");
  event.description = textAt(content, "description");
  const auto allDay = content.find("all_day");
  event.allDay = allDay != content.end() && allDay->is_boolean() && allDay->get<bool>();
  return event;
}

EventCalendarCategory categoryFromJson(const QString& id, const Json& content) {
  EventCalendarCategory category;
  category.id = id;
  category.name = textAt(content, "name").value_or(QString());
  const auto order = content.find("order");
  if (order != content.end() && order->is_number()) {
    // Fractions are cut towards zero, so 2.9 becomes 2. The clamp comes before the cast, because
    // casting a double outside the int range is undefined: 1e12 ends as 1000000000.
    const double value = std::trunc(order->get<double>());
    category.order = std::isfinite(value) ? static_cast<int>(std::clamp(value, -1e9, 1e9)) : 0;
  }
  return category;
}

QString eventLocalTimeText(const QDateTime& local) {
  // The time is moved to the device's zone first: 10:00 UTC is written as 12:00:00.000 on a device
  // two hours ahead.
  return local.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

QString eventCreatedAtText(qint64 microsSinceEpoch) { return plugins::utcMicrosText(microsSinceEpoch); }

Json newEventJson(const QString& boardId, const NewEventCalendarEvent& event, const std::optional<QString>& createdBy,
                  qint64 createdAtMicros) {
  Json out = Json::object();
  out["board_id"] = toStdString(boardId);
  out["title"] = toStdString(event.title);
  out["start_time"] = toStdString(eventLocalTimeText(event.start));
  out["end_time"] = toStdString(eventLocalTimeText(event.end));
  out["category_id"] = textOrNull(event.categoryId);
  out["location"] = textOrNull(event.location);
  out["description"] = textOrNull(event.description);
  out["all_day"] = event.allDay;
  out["created_by"] = textOrNull(createdBy);
  out["created_at"] = toStdString(eventCreatedAtText(createdAtMicros));
  return out;
}

Json newCategoryJson(const QString& boardId, const QString& name, int order) {
  Json out = Json::object();
  out["board_id"] = toStdString(boardId);
  out["name"] = toStdString(name);
  out["color"] = toStdString(kEventCalendarCategoryColor);
  out["icon"] = nullptr;
  out["order"] = order;
  return out;
}

std::pair<QDateTime, QDateTime> eventSpan(QDate day, bool allDay, QTime from, QTime until) {
  // An all-day event ends on its own day and not at the next midnight, so it never reaches into
  // the following date.
  if (allDay) return {QDateTime(day, QTime(0, 0)), QDateTime(day, QTime(23, 59))};
  // Seconds are dropped: 09:30:45 becomes 09:30.
  return {QDateTime(day, QTime(from.hour(), from.minute())), QDateTime(day, QTime(until.hour(), until.minute()))};
}

}  // namespace diz::plugins::calendar
