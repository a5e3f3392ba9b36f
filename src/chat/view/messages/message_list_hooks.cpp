/*
 * Keeps one process-wide set of hooks in a function static: install replaces the whole set, and
 * the rows read it through current at each lookup.
 */
#include "chat/view/messages/message_list_hooks.h"

namespace diz::chatview {

namespace {

MessageListHooks& installedListHooks() {
  static MessageListHooks hooks;
  return hooks;
}

}  // namespace

void MessageListHooks::install(MessageListHooks hooks) { installedListHooks() = std::move(hooks); }

const MessageListHooks& MessageListHooks::current() { return installedListHooks(); }

QString MessageListHooks::dayLabelOf(QDate day) const {
  // Noon stands for the day, well clear of a midnight that a clock change may skip.
  if (dayLabel) return dayLabel(QDateTime(day, QTime(12, 0)));
  return day.toString(Qt::ISODate);
}

QString MessageListHooks::language() const { return languageCode ? languageCode() : QStringLiteral("de"); }

}  // namespace diz::chatview
