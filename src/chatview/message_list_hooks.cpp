/*
 * Stores the message list's hooks in one process-wide set and answers with an ISO date or "de"
 * where a hook is empty.
 */
#include "message_list_hooks.h"

namespace diz::chatview {

namespace {

MessageListHooks& installed() {
  static MessageListHooks hooks;
  return hooks;
}

}  // namespace

void MessageListHooks::install(MessageListHooks hooks) { installed() = std::move(hooks); }

const MessageListHooks& MessageListHooks::current() { return installed(); }

QString MessageListHooks::dayLabelOf(QDate day) const {
  // Noon exists on the day even where a clock change skips midnight.
  if (dayLabel) return dayLabel(QDateTime(day, QTime(12, 0)));
  return day.toString(Qt::ISODate);
}

QString MessageListHooks::language() const { return languageCode ? languageCode() : QStringLiteral("de"); }

}  // namespace diz::chatview
