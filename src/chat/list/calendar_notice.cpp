/*
 * Reads a calendar notice out of a message's JSON content and judges it against a time the caller
 * passes in. calendarNoticeOf() parses once, and the other functions work on its result without
 * reading a clock. calendarNoticeNextChange() mirrors the limits of the running and joinable
 * tests, so a change to one needs the same change in the other.
 */
#include "chat/list/calendar_notice.h"

#include "backend/base/json.h"
#include "base/text.h"
#include "ui/formats.h"

namespace diz::chat {

namespace {

constexpr qint64 kJoinLeadMinutes = 15;

QString textAt(const Json& content, const char* key) {
  if (!content.is_object()) return {};
  const auto it = content.find(key);
  return it != content.end() && it->is_string() ? toQString(it->get<std::string>()) : QString();
}

// A missing key, a value that is no string and an empty text all end as no time.
std::optional<QDateTime> timeAt(const Json& content, const char* key) {
  const QString text = textAt(content, key);
  if (text.isEmpty()) return std::nullopt;
  return ui::tryParseDateTime(text);
}

}  // namespace

CalendarNotice calendarNoticeOf(const Json& content) {
  CalendarNotice notice;
  // A title that is an empty string still counts as a title; the body steps in only when the title
  // is absent or no string.
  const bool hasTitle = content.is_object() && content.contains("title") && content["title"].is_string();
  notice.title = hasTitle ? textAt(content, "title") : textAt(content, "body");
  notice.description = textAt(content, "description");
  notice.start = timeAt(content, "start");
  notice.end = timeAt(content, "end");
  return notice;
}

bool isCalendarNoticeContent(const Json& content) { return textAt(content, "msgtype") == kCalendarNoticeType; }

bool calendarNoticeRunning(const CalendarNotice& notice, const QDateTime& now) {
  // Both comparisons are strict: at the exact start or end the event is not running.
  return notice.start && notice.end && *notice.start<now&& * notice.end> now;
}

bool calendarNoticeJoinable(const CalendarNotice& notice, const QDateTime& now) {
  if (!notice.start) return false;
  if (calendarNoticeRunning(notice, now)) return true;
  // Whole minutes, rounded toward zero, from the microseconds between now and the start.
  const qint64 micros = (notice.start->toMSecsSinceEpoch() - now.toMSecsSinceEpoch()) * 1000;
  // Division drops the fraction: 15 min 59 s ahead gives 15 and is joinable, 16 min gives 16 and
  // is not. 59 s after the start gives 0, still joinable, and 60 s gives -1.
  const qint64 minutes = micros / 60'000'000;
  return minutes >= 0 && minutes <= kJoinLeadMinutes;
}

std::optional<QDateTime> calendarNoticeNextChange(const CalendarNotice& notice, const QDateTime& now) {
  if (!notice.start) return std::nullopt;
  // Joinable from the first millisecond with fewer than kJoinLeadMinutes + 1 whole minutes left.
  QList<QDateTime> moments{notice.start->addSecs(-(kJoinLeadMinutes + 1) * 60).addMSecs(1)};
  // With an end it runs from just after the start to the end; without one it stays joinable for
  // a minute after the start.
  if (notice.end) {
    // One millisecond after the start, because the running test is false at the start itself.
    moments << notice.start->addMSecs(1) << *notice.end;
  } else {
    moments << notice.start->addSecs(60);
  }
  std::optional<QDateTime> next;
  for (const QDateTime& moment : moments) {
    // Strictly later than now, so asking again at a returned moment moves on to the following one.
    if (moment > now && (!next || moment < *next)) next = moment;
  }
  return next;
}

QString calendarNoticeWhen(const CalendarNotice& notice) {
  if (!notice.start) return {};
  const QDateTime start = notice.start->toLocalTime();
  QString text =
      start.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral("  ") + start.toString(QStringLiteral("HH:mm"));
  // Shows the end's time without its date, also when the event ends on another day.
  if (notice.end) text += QStringLiteral(" - ") + notice.end->toLocalTime().toString(QStringLiteral("HH:mm"));
  return text;
}

QVariantMap calendarNoticeValues(const CalendarNotice& notice, const QDateTime& now) {
  return {{QStringLiteral("title"), notice.title},
          {QStringLiteral("description"), notice.description},
          {QStringLiteral("when"), calendarNoticeWhen(notice)},
          {QStringLiteral("joinable"), calendarNoticeJoinable(notice, now)},
          {QStringLiteral("running"), calendarNoticeRunning(notice, now)}};
}

}  // namespace diz::chat
