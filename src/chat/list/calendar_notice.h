#pragma once

// The chat bubble of a calendar notice (an "m.room.message" whose "msgtype" is
// "com.diz.calendar.notice"): its texts, its date line, and whether its call can be joined now.

#include "backend/base/json_fwd.h"

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace diz::chat {

inline const QString kCalendarNoticeType = QStringLiteral("com.diz.calendar.notice");

struct CalendarNotice {
  // "title", else "body"; empty without either.
  QString title;
  QString description;
  // None when absent or not an ISO-8601 date-time.
  std::optional<QDateTime> start;
  std::optional<QDateTime> end;
};

CalendarNotice calendarNoticeOf(const Json& content);
// The content's "msgtype" is kCalendarNoticeType.
bool isCalendarNoticeContent(const Json& content);

// Start and end are both known, the start is past and the end is not reached.
bool calendarNoticeRunning(const CalendarNotice& notice, const QDateTime& now);
// A start is known, and the event runs or starts within the next 15 whole minutes (an event
// without an end stays joinable until a full minute after its start has passed).
bool calendarNoticeJoinable(const CalendarNotice& notice, const QDateTime& now);
// The first moment after `now` at which running or joinable can change (the start's join lead,
// the start, the end, a full minute after the start); none when neither can change again.
std::optional<QDateTime> calendarNoticeNextChange(const CalendarNotice& notice, const QDateTime& now);
// "dd.MM.yyyy  HH:mm", with " - HH:mm" of the end when known, in local time; empty without a
// start.
QString calendarNoticeWhen(const CalendarNotice& notice);

// What the bubble draws: "title", "description", "when", "joinable", "running".
QVariantMap calendarNoticeValues(const CalendarNotice& notice, const QDateTime& now);

}  // namespace diz::chat
