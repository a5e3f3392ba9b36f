/*
 * Turns a new list of chat rows into row removals, insertions and change signals for a Qt view.
 * Both show and showItems end in applyItems, which matches old and new rows by key, takes out the
 * rows that do not come again, puts in the missing ones and leaves the rest to takeRows. These
 * steps share m_items and must run in that order, since the row numbers of each assume that the
 * one before is done. data then answers from m_items, for message rows mostly from the newest
 * message of the row.
 */
#include "chat/message_list_model.h"

#include "backend/base/backend_enums.h"
#include "chat/message_visibility.h"

#include <algorithm>

namespace diz::chat {

namespace {

using Kind = MessageListItem::Kind;

QString kindName(Kind kind) {
  switch (kind) {
    case Kind::message: return QStringLiteral("message");
    case Kind::imageGroup: return QStringLiteral("imageGroup");
    case Kind::dayDivider: return QStringLiteral("dayDivider");
  }
  return {};
}

// Calls `range(first, last)` for each run of rows in [from, to) whose flag equals `flag`, bottom
// up when `bottomUp`.
template <class Range>
void forRuns(const QList<bool>& flags, bool flag, qsizetype from, qsizetype to, bool bottomUp, Range range) {
  // Going down from the high end, a callback that removes its run shifts only rows already
  // visited, so the flags still fit the rows to come. Flags 1,0,0,1,0 searched for 0 give (4, 4)
  // and then (1, 2).
  if (bottomUp) {
    for (qsizetype i = to - 1; i >= from; --i) {
      if (flags[i] != flag) continue;
      const qsizetype last = i;
      while (i - 1 >= from && flags[i - 1] == flag) --i;
      range(i, last);
    }
    return;
  }
  for (qsizetype i = from; i < to; ++i) {
    if (flags[i] != flag) continue;
    const qsizetype first = i;
    while (i + 1 < to && flags[i + 1] == flag) ++i;
    range(first, i);
  }
}

}  // namespace

QList<RowKey> rowKeysOf(const QList<MessageListItem>& items) {
  QList<RowKey> keys;
  keys.reserve(items.size());
  QHash<QDate, int> dividers;
  for (const MessageListItem& item : items) {
    if (item.kind == Kind::dayDivider) {
      // A divider has no event id, so dividers of one day are told apart by a counter: the first
      // gets 0, the second 1. operator[] adds a missing day with 0.
      keys.append(RowKey{Kind::dayDivider, {}, item.day, dividers[item.day]++});
    } else {
      // A group that gets a newer message therefore changes its key and is replaced as a row,
      // while a change further back in it keeps the key and is only announced.
      keys.append(RowKey{item.kind, item.newest().eventId, {}, 0});
    }
  }
  return keys;
}

// Mixes the same four fields that operator== compares, so equal keys hash equally. A field added
// to RowKey belongs here too if the hash is to tell such keys apart.
size_t qHash(const RowKey& key, size_t seed) {
  return qHashMulti(seed, static_cast<int>(key.kind), key.eventId, key.day.toJulianDay(), key.occurrence);
}

bool sameRow(const MessageListItem& a, const MessageListItem& b) {
  // The cheap comparisons come first, and the equal sizes make it valid to index both lists with
  // the same i below.
  if (a.kind != b.kind || a.firstOfRun != b.firstOfRun || a.day != b.day || a.messages.size() != b.messages.size()) {
    return false;
  }
  // A row taken over from the last list.
  if (a.messages.isSharedWith(b.messages)) return true;
  for (qsizetype i = 0; i < a.messages.size(); ++i) {
    if (!sameMessage(a.messages[i], b.messages[i])) return false;
  }
  return true;
}

MessageListModel::MessageListModel(QObject* parent) : QAbstractListModel(parent) {}

void MessageListModel::setDirectChat(bool direct) {
  // The shown rows stay until new ones are given. Only the record of their messages is dropped,
  // because those rows were built with the earlier setting.
  m_directChat = direct;
  m_shownVisible.clear();
}

void MessageListModel::show(const QList<DizMessage>& visible) {
  // Reads m_shownVisible before the next line replaces it: the shown rows go in together with the
  // messages they were built of, so the two have to belong together.
  QList<MessageListItem> items = rebuiltListItems(m_items, m_shownVisible, visible, m_directChat);
  m_shownVisible = visible;
  applyItems(std::move(items));
}

void MessageListModel::showItems(QList<MessageListItem> items) {
  // These rows were not built from a message list here, so an older list must not pass as their
  // source in the next show.
  m_shownVisible.clear();
  applyItems(std::move(items));
}

void MessageListModel::applyItems(QList<MessageListItem> items) {
  const QList<RowKey> oldKeys = rowKeysOf(m_items);
  const QList<RowKey> newKeys = rowKeysOf(items);
  const qsizetype oldCount = oldKeys.size();
  const qsizetype newCount = newKeys.size();
  qsizetype head = 0;
  while (head < oldCount && head < newCount && oldKeys[head] == newKeys[head]) ++head;
  qsizetype tail = 0;
  // Leaving out the head keeps a row from being counted at both ends: with old A and new A, A the
  // head takes the only old row and the tail stays 0.
  while (tail < oldCount - head && tail < newCount - head &&
         oldKeys[oldCount - 1 - tail] == newKeys[newCount - 1 - tail]) {
    ++tail;
  }
  // Between the common rows at both ends: keep the old rows that come again in the same order,
  // remove the others, insert the new ones.
  const qsizetype oldEnd = oldCount - tail;
  const qsizetype newEnd = newCount - tail;
  QList<bool> keep(oldCount, true);
  QList<bool> present(newCount, true);
  if (head < oldEnd && head < newEnd) {
    QHash<RowKey, qsizetype> newRows;
    newRows.reserve(newEnd - head);
    // A key that occurs twice maps to its last position, since insert overwrites.
    for (qsizetype j = head; j < newEnd; ++j) newRows.insert(newKeys[j], j);
    std::fill(present.begin() + head, present.begin() + newEnd, false);
    qsizetype lastKept = head - 1;
    for (qsizetype i = head; i < oldEnd; ++i) {
      const qsizetype j = newRows.value(oldKeys[i], -1);
      // Kept rows must rise in the new order. For old A, B and new B, A, A is kept at 1; B would
      // be at 0, so it is removed and inserted again. A row that is gone gives -1, which is never
      // above lastKept.
      keep[i] = j > lastKept;
      if (keep[i]) {
        present[j] = true;
        lastKept = j;
      }
    }
  } else {
    // With nothing left on one side there is nothing to match. An appended page leaves head equal
    // to oldEnd, so no old row is dropped and just the new rows are marked missing.
    std::fill(keep.begin() + head, keep.begin() + oldEnd, false);
    std::fill(present.begin() + head, present.begin() + newEnd, false);
  }
  // Removal counts in old row numbers and insertion in new ones, so removal goes first. Afterwards
  // m_items is as long as items and has the same key in each row, which takeRows relies on.
  removeUnkeptRows(keep, head, oldEnd);
  insertMissingRows(items, present, head, newEnd);
  takeRows(std::move(items));
}

void MessageListModel::removeUnkeptRows(const QList<bool>& keep, qsizetype from, qsizetype to) {
  forRuns(keep, false, from, to, true, [&](qsizetype first, qsizetype last) {
    beginRemoveRows({}, int(first), int(last));
    m_items.remove(first, last - first + 1);
    endRemoveRows();
  });
}

void MessageListModel::insertMissingRows(const QList<MessageListItem>& items, const QList<bool>& present,
                                         qsizetype from, qsizetype to) {
  // Top down, the rows before first are already in their final places, so an index into items also
  // fits m_items. Growing b, d to a, b, c, d inserts a at 0, then c at 2.
  forRuns(present, false, from, to, false, [&](qsizetype first, qsizetype last) {
    beginInsertRows({}, int(first), int(last));
    // Opens the whole gap with empty rows and then fills it, so the rows behind shift once per
    // run. Views hear of the rows only at endInsertRows, when they are filled.
    m_items.insert(first, last - first + 1, MessageListItem{});
    std::copy(items.cbegin() + first, items.cbegin() + last + 1, m_items.begin() + first);
    endInsertRows();
  });
}

void MessageListModel::takeRows(QList<MessageListItem> items) {
  QList<bool> same(items.size(), true);
  // Compares before the move below, while the old rows are still there. The signals follow after
  // it, because a view may call data as soon as dataChanged arrives.
  for (qsizetype i = 0; i < items.size(); ++i) same[i] = sameRow(m_items[i], items[i]);
  m_items = std::move(items);
  forRuns(same, false, 0, m_items.size(), false,
          [&](qsizetype first, qsizetype last) { emit dataChanged(index(int(first)), index(int(last))); });
}

int MessageListModel::rowCount(const QModelIndex& parent) const {
  // The list is flat, so a valid parent has no rows under it.
  return parent.isValid() ? 0 : static_cast<int>(m_items.size());
}

QVariant MessageListModel::data(const QModelIndex& index, int role) const {
  if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
  const MessageListItem& item = m_items[index.row()];
  if (role == ItemKindRole) return kindName(item.kind);
  if (role == DayRole) return item.localDay();
  // A divider answers only the two roles above; the others need a message.
  if (item.kind == Kind::dayDivider) return {};
  const DizMessage& m = item.newest();
  switch (role) {
    case Qt::DisplayRole:
    case BodyRole: return m.displayText;
    case EventIdRole: return m.eventId;
    case SenderIdRole: return m.senderId;
    case TimeRole: return m.time;
    case SendStateRole: return backend::enumValueText(m.sendState);
    case MessageKindRole: return backend::enumValueText(m.kind);
    case FirstOfRunRole: return item.firstOfRun;
    // Until the own user id is set no row counts as own, not even one with an empty sender id.
    case OwnRole: return !m_ownUserId.isEmpty() && m.senderId == m_ownUserId;
    case EditedRole: return m.isEdit;
    case RedactedRole: return m.isRedacted;
    case UndecryptableRole: return m.isUndecryptable;
    case ReplyToRole: return m.replyToEventId.value_or(QString());
    case ToolKeyRole: return pluginKeyOfEventType(m.eventType).value_or(QString());
    case GroupSizeRole: return static_cast<int>(item.messages.size());
    case GroupEventIdsRole: {
      QStringList ids;
      for (const DizMessage& message : item.messages) ids.append(message.eventId);
      return ids;
    }
    default: return {};
  }
}

QHash<int, QByteArray> MessageListModel::roleNames() const {
  // This replaces the default names of the base class, so a QML delegate can use only the names
  // listed here.
  return {
      {ItemKindRole, "itemKind"},
      {EventIdRole, "eventId"},
      {SenderIdRole, "senderId"},
      {BodyRole, "body"},
      {TimeRole, "time"},
      {SendStateRole, "sendState"},
      {MessageKindRole, "messageKind"},
      {FirstOfRunRole, "firstOfRun"},
      {OwnRole, "own"},
      {EditedRole, "edited"},
      {RedactedRole, "redacted"},
      {UndecryptableRole, "undecryptable"},
      {ReplyToRole, "replyTo"},
      {ToolKeyRole, "toolKey"},
      {DayRole, "day"},
      {GroupSizeRole, "groupSize"},
      {GroupEventIdsRole, "groupEventIds"},
  };
}

}  // namespace diz::chat

#include "moc_message_list_model.cpp"  // NOLINT(bugprone-suspicious-include): moc output
