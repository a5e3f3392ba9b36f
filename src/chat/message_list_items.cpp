/*
 * Builds the rows of a message list from messages sorted newest first, so the next row in the list
 * is the older one. Photo runs are grouped first, then dividers go between the days, and the
 * first-of-run flags come last because they look at the finished neighbours. rebuiltListItems()
 * runs the same steps on the changed tail only and must give the same rows as buildListItems().
 */
#include "chat/message_list_items.h"

#include <algorithm>
#include <cstdlib>

namespace diz::chat {

namespace {

using backend::DizMessageKind;
using backend::DizSendState;

// A photo that may start or join a run: shown whole and past sending.
bool isRunImage(const DizMessage& m) {
  // A photo still being sent stays a row of its own and joins a group only after its state
  // changes.
  return m.kind == DizMessageKind::image && !m.isRedacted && m.sendState != DizSendState::sending;
}

bool joinsRun(const DizMessage& last, const DizMessage& next) {
  // Tests only the sender of `last`, so the caller must have checked that it is a run image. A gap
  // of exactly five minutes still joins.
  return isRunImage(next) && next.senderId == last.senderId && std::abs(last.time.msecsTo(next.time)) <= kImageRunGapMs;
}

MessageListItem messageItem(const DizMessage& m) { return MessageListItem{MessageListItem::Kind::message, {m}}; }

// The next older row at or after `from` that is a single message (or, with groups, a group).
const MessageListItem* nextOlder(const QList<MessageListItem>& items, qsizetype from, bool groupsToo) {
  // Passes over dividers, so a sender's run can continue across midnight.
  for (qsizetype i = from; i < items.size(); ++i) {
    const MessageListItem::Kind kind = items[i].kind;
    if (kind == MessageListItem::Kind::message) return &items[i];
    if (groupsToo && kind == MessageListItem::Kind::imageGroup) return &items[i];
  }
  return nullptr;
}

// The oldest row has nothing before it and so starts a run.
bool startsRun(const DizMessage& m, const MessageListItem* older) {
  if (!older) return true;
  return isFirstOfRun(m.senderId, older->newest().senderId, older->newest().time, m.time);
}

}  // namespace

QList<MessageListItem> groupImageRuns(const QList<DizMessage>& visible, qsizetype from) {
  QList<MessageListItem> items;
  items.reserve(visible.size() - from);
  qsizetype i = from;
  while (i < visible.size()) {
    const DizMessage& first = visible[i];
    if (!isRunImage(first)) {
      items.append(messageItem(first));
      ++i;
      continue;
    }
    // Each photo is measured against its direct neighbour, not the first one: photos at 10:00,
    // 10:04 and 10:08 form one group although they span eight minutes.
    qsizetype end = i + 1;
    while (end < visible.size() && joinsRun(visible[end - 1], visible[end])) ++end;
    if (end - i >= kMinImageGroup) {
      items.append(MessageListItem{MessageListItem::Kind::imageGroup, visible.mid(i, end - i)});
      i = end;
    } else {
      items.append(messageItem(first));
      // Moves on by one photo only; the next pass tests the rest of a too short run again and adds
      // it singly.
      ++i;
    }
  }
  return items;
}

QList<MessageListItem> withDayDividers(const QList<MessageListItem>& items) {
  QList<MessageListItem> out;
  out.reserve(items.size() + items.size() / 8 + 1);
  for (qsizetype i = 0; i < items.size(); ++i) {
    out.append(items[i]);
    const QDate day = items[i].localDay();
    // The divider follows the last row of its day, which is the day's oldest. A group counts by
    // its newest photo, so a run across midnight lies wholly on the later day.
    if (i + 1 == items.size() || items[i + 1].localDay() != day) {
      MessageListItem divider;
      divider.kind = MessageListItem::Kind::dayDivider;
      divider.day = day;
      out.append(divider);
    }
  }
  return out;
}

bool isFirstOfRun(const QString& senderId, const std::optional<QString>& olderSenderId,
                  const std::optional<QDateTime>& olderTime, const QDateTime& time) {
  if (!olderSenderId || !olderTime || *olderSenderId != senderId) return true;
  // Exactly 15 minutes apart already starts a new run. The absolute value keeps the test working
  // when the times do not follow the list order.
  return std::abs(olderTime->msecsTo(time)) >= kSenderRunGapMs;
}

void markFirstOfRun(QList<MessageListItem>& items, bool directChat) {
  for (qsizetype i = 0; i < items.size(); ++i) {
    MessageListItem& item = items[i];
    if (item.kind == MessageListItem::Kind::message) {
      // A single message is compared with the next single message and skips photo groups in
      // between; a group below is compared with either kind.
      item.firstOfRun = startsRun(item.newest(), nextOlder(items, i + 1, false));
    } else if (item.kind == MessageListItem::Kind::imageGroup) {
      item.firstOfRun = directChat || startsRun(item.newest(), nextOlder(items, i + 1, true));
    }
  }
}

QList<MessageListItem> buildListItems(const QList<DizMessage>& visible, bool directChat) {
  QList<MessageListItem> items = withDayDividers(groupImageRuns(visible));
  markFirstOfRun(items, directChat);
  return items;
}

// Equality here lets rebuiltListItems() keep an old row with the message copy inside it. The short
// fields come before the content, so a difference in them ends the test early.
bool sameMessage(const DizMessage& a, const DizMessage& b) {
  return a.eventId == b.eventId && a.sendState == b.sendState && a.kind == b.kind && a.time == b.time &&
         a.senderId == b.senderId && a.body == b.body && a.displayText == b.displayText && a.isEdit == b.isEdit &&
         a.isRedacted == b.isRedacted && a.isUndecryptable == b.isUndecryptable && a.isUnverified == b.isUnverified &&
         a.replyToEventId == b.replyToEventId && a.reactions == b.reactions && a.media == b.media &&
         a.content == b.content;
}

QList<MessageListItem> rebuiltListItems(const QList<MessageListItem>& shown, const QList<DizMessage>& shownVisible,
                                        const QList<DizMessage>& visible, bool directChat) {
  const qsizetype bound = std::min(shownVisible.size(), visible.size());
  qsizetype common = 0;
  while (common < bound && sameMessage(shownVisible[common], visible[common])) ++common;
  // A row's grouping is decided from its first message on, and a divider by the next row's
  // day: a divider whose next row starts within the common messages stays, with every row above.
  // A photo run may cross midnight: a divider between two photos that may join one run is no
  // place to cut, the rows below may regroup with those above.
  struct Cut {
    // The number of leading rows kept, and of leading messages those rows hold; dividers count as
    // rows only.
    qsizetype rows = 0;
    qsizetype messages = 0;
  };
  // The first cut keeps nothing and is the fallback that rebuilds the whole list.
  QList<Cut> cuts{Cut{}};
  qsizetype at = 0;
  // Stops once the common messages are used up, since a divider needs an unchanged message below
  // it. For rows A, B, divider, C, three common messages give the cut of 3 rows and 2 messages;
  // with two common ones the divider is not reached.
  for (qsizetype row = 0; row < shown.size() && at < common; ++row) {
    if (shown[row].kind == MessageListItem::Kind::dayDivider) {
      cuts.append(Cut{row + 1, at});
    } else {
      at += shown[row].messages.size();
    }
  }
  while (cuts.size() > 1) {
    const qsizetype below = cuts.back().messages;
    // Both indexes are valid: a divider has at least one message above it, and a cut is added only
    // while its message count is below the common count.
    if (!isRunImage(visible[below - 1]) || !joinsRun(visible[below - 1], visible[below])) break;
    cuts.removeLast();
  }
  const qsizetype keptRows = cuts.back().rows;
  const qsizetype keptMessages = cuts.back().messages;
  QList<MessageListItem> items = shown.first(keptRows);
  items.append(withDayDividers(groupImageRuns(visible, keptMessages)));
  // Runs over the kept rows too, as the last of them may depend on an older row that was just
  // rebuilt.
  markFirstOfRun(items, directChat);
  return items;
}

}  // namespace diz::chat
