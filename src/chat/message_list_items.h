#pragma once

// The rows of a chat's message list, newest first: single messages, runs of at least three
// photos of one sender as one group, and a day divider closing each local calendar day. Each
// message row and group knows whether it starts a run of its sender.

#include "backend/base/diz_message.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace diz::chat {

using backend::DizMessage;

struct MessageListItem {
  enum class Kind { message, imageGroup, dayDivider };

  Kind kind = Kind::message;
  // One message, or a group's run newest first; none for a divider.
  QList<DizMessage> messages{};
  // A divider's day.
  QDate day{};
  bool firstOfRun = true;

  // The message a row stands for: its own, or a group's newest.
  const DizMessage& newest() const { return messages.front(); }
  // The local calendar day of the row.
  QDate localDay() const { return kind == Kind::dayDivider ? day : newest().time.toLocalTime().date(); }
};

// Photos of one sender at most this far apart join one run.
inline constexpr qint64 kImageRunGapMs = qint64{5} * 60 * 1000;
// Messages of one sender closer than this continue a run.
inline constexpr qint64 kSenderRunGapMs = qint64{15} * 60 * 1000;
inline constexpr int kMinImageGroup = 3;

// Single messages and photo groups of the visible messages from `from` on, without day dividers.
QList<MessageListItem> groupImageRuns(const QList<DizMessage>& visible, qsizetype from = 0);
// A divider after each item whose next item lies on another day, and after the last one.
QList<MessageListItem> withDayDividers(const QList<MessageListItem>& items);
// False only when the next older message exists, has the same sender and lies less than 15 min
// away.
bool isFirstOfRun(const QString& senderId, const std::optional<QString>& olderSenderId,
                  const std::optional<QDateTime>& olderTime, const QDateTime& time);
// Sets the first-of-run flag of every message row and group; in a direct chat every group
// starts a run.
void markFirstOfRun(QList<MessageListItem>& items, bool directChat);
// The whole list: groups, dividers and first-of-run flags.
QList<MessageListItem> buildListItems(const QList<DizMessage>& visible, bool directChat);
// Whether two messages show the same.
bool sameMessage(const DizMessage& a, const DizMessage& b);
// The rows buildListItems gives for `visible`, where `shown` are those of `shownVisible`: the
// whole days above the first message that differs are taken over, only the rest is built.
QList<MessageListItem> rebuiltListItems(const QList<MessageListItem>& shown, const QList<DizMessage>& shownVisible,
                                        const QList<DizMessage>& visible, bool directChat);

}  // namespace diz::chat
