#pragma once

// The records of a space's calendars, all room state of the space's own room: one
// "com.diz.calendar" entry per calendar (state key = calendar id), one "com.diz.calendar.event"
// entry per event that names its calendar, one "com.diz.calendar.category" entry per colour
// category, which every calendar of the room offers. New events are announced in the chat by an
// "m.room.message" of the msgtype "com.diz.calendar.notice". The readers here are the one
// reading rule of every reader (the index, the event store, the module entries); a content whose
// key has the wrong JSON type is skipped, and the caller writes one developer-log line for it.

#include "backend/base/json.h"
#include "backend/state/state_content_map.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::plugins::calendar {

inline const QString kCalendarType = QStringLiteral("com.diz.calendar");
inline const QString kCalendarEventType = QStringLiteral("com.diz.calendar.event");
inline const QString kCalendarCategoryType = QStringLiteral("com.diz.calendar.category");
inline const QString kCalendarNoticeMsgtype = QStringLiteral("com.diz.calendar.notice");
// The colour of a category that names none: 0xFF6366F1.
inline constexpr quint32 kDefaultCategoryColor = 0xFF6366F1U;
inline const QString kDefaultCategoryName = QStringLiteral("Kategorie");
inline const QString kCategoryIdPrefix = QStringLiteral("cat_");

// Told of an entry skipped for a key of the wrong JSON type: its state key and the key.
using SkippedEntry = std::function<void(const QString& stateKey, const QString& key)>;

enum class CalendarTargetType { channel, section };
// "CalendarTargetType.channel", "CalendarTargetType.section".
QString calendarTargetTypeText(CalendarTargetType type);

struct SpaceCalendar {
  QString id;
  QString name;
  CalendarTargetType targetType = CalendarTargetType::channel;
  QString targetId;
  // Role ids whose holders edit the calendar's events; empty: every member.
  QStringList editRoles;
  qint64 order = 0;

  // The five keys: "name", "target_type", "target_id", "edit_roles", "order".
  Json toJson() const;
  // None for an empty state key, an empty content, a content without "name" (or a null one),
  // or a key of the wrong type (told to `skipped`). "section" only when exactly "section".
  static std::optional<SpaceCalendar> fromJson(const QString& stateKey, const Json& content,
                                               const SkippedEntry& skipped = {});

  bool operator==(const SpaceCalendar&) const = default;
};

// The room's calendars, ascending by order (equal orders keep the state's order).
QList<SpaceCalendar> calendarsFromState(const backend::StateContentMap& entries, const SkippedEntry& skipped = {});
std::optional<SpaceCalendar> calendarForChannelIn(const QList<SpaceCalendar>& calendars, const QString& channelId);
std::optional<SpaceCalendar> calendarForSectionIn(const QList<SpaceCalendar>& calendars, const QString& sectionId);

struct CalendarEvent {
  QString id;
  QString title;
  QString description;
  // Local time.
  QDateTime start;
  QDateTime end;
  QString creator;
  QDateTime createdAt;
  // Not stored: the room whose state holds the event.
  QString roomId;
  QString calendarId;
  QString categoryId;

  // The eight keys in their order, all texts, times in UTC.
  Json toJson() const;
  // None for an empty content, a content without "title" or a key of the wrong type (told to
  // `skipped`). A time that does not parse is `now`.
  static std::optional<CalendarEvent> fromState(const QString& stateKey, const QString& roomId, const Json& content,
                                                const QDateTime& now, const SkippedEntry& skipped = {});

  bool operator==(const CalendarEvent&) const = default;
};

struct CalendarCategory {
  QString id;
  QString name;
  // ARGB: alpha in bits 24 to 31, then red, green, blue.
  quint32 color = kDefaultCategoryColor;

  // {"name", "color"}, the colour as the unsigned integer.
  Json toJson() const;
  // None for an empty content, {"deleted": true} or a key of the wrong type (told to `skipped`).
  static std::optional<CalendarCategory> fromState(const QString& stateKey, const Json& content,
                                                   const SkippedEntry& skipped = {});

  bool operator==(const CalendarCategory&) const = default;
};

// The room's events, earliest start first (equal starts keep the state's order).
QList<CalendarEvent> eventsFromState(const backend::StateContentMap& entries, const QString& roomId,
                                     const QDateTime& now, const SkippedEntry& skipped = {});
QList<CalendarEvent> eventsOfCalendarIn(const QList<CalendarEvent>& events, const QString& calendarId);
// The live categories, by name in code-point order (upper case before lower case).
QList<CalendarCategory> categoriesFromState(const backend::StateContentMap& entries, const SkippedEntry& skipped = {});
// The content of a deleted category.
Json deletedCategoryContent();

// A stored time: UTC, "yyyy-MM-ddTHH:mm:ss.zzz", three more digits only when the microseconds
// are not zero, "Z".
QString calendarTimeText(qint64 microsSinceEpoch);
QString calendarTimeText(const QDateTime& time);
// "05.03.2026 14:00 - 15:30" of the local start and end (the end's date is not written).
QString noticeTimeRange(const QDateTime& start, const QDateTime& end);
// The chat notice of a new event: msgtype, body (title, LF, time range), event_id, title,
// description, start, end.
Json calendarNoticeContent(const CalendarEvent& event);

// Whether a member edits the calendar's events, first match wins: a level above 98; no edit
// roles; one of the member's roles among them; the space's default role (when set) among them.
// Role ids compare as exact texts.
bool mayEditCalendar(qint64 level, const QStringList& memberRoles, const QString& defaultRole,
                     const SpaceCalendar& calendar);
// The level the room's power levels ask for a state event of the type: its "events" entry, else
// "state_default", else 50.
qint64 stateLevelFor(const std::optional<Json>& powerLevels, const QString& type);

// The developer-log line of a skipped entry.
void logSkippedCalendarEntry(const QString& type, const QString& stateKey, const QString& key);

}  // namespace diz::plugins::calendar
