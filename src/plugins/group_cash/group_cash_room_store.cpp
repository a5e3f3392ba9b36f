/*
 * Folds a chat's records into one box and a map of expenses, and sends changes as further records
 * of the same kind. An edit reuses the record's id, so it counts as a newer version in the next
 * fold; a deletion sends a tombstone. Writers await the send, check the lifetime guard, then
 * change m_box or m_entries and bump the revision, so the change shows without waiting for a fold.
 * Each fold rebuilds both members from the messages it is given.
 */
#include "plugins/group_cash/group_cash_room_store.h"

#include "plugins/framework/history/account_timeline_stores.h"
#include "plugins/framework/history/record_fold.h"
#include "shared/local_id.h"

#include <QRandomGenerator>

#include <algorithm>
#include <utility>

namespace diz::plugins::group_cash {

namespace {

TimelineStoreOptions groupCashOptions() {
  TimelineStoreOptions options;
  options.historyLogLine = kHistoryLogLine;
  options.coalesceRebuilds = true;
  // A long chat pages on in later loads until its start: a box older than the pages loaded so
  // far must not vanish (and the create form must not offer a second one).
  options.completeOnlyAtStart = true;
  return options;
}

}  // namespace

GroupCashRoomStore::GroupCashRoomStore(QString roomId, TimelineStoreParts parts)
    : RoomStore(std::move(roomId), std::move(parts), groupCashOptions()) {}

std::shared_ptr<GroupCashRoomStore> GroupCashRoomStore::of(backend::AccountGraph& graph, const QString& roomId) {
  return AccountTimelineStores::of(graph).listStore<GroupCashRoomStore>(kGroupCashKey, roomId);
}

// The clock alone could repeat between two calls, so a random number from 0 to 65534 goes in with
// it.
QString GroupCashRoomStore::newLocalId() const {
  return shared::localIdFrom(nowMicros(), int(QRandomGenerator::global()->bounded(65535)));
}

void GroupCashRoomStore::fold(const QList<backend::DizMessage>& messages) {
  // Configs: the clean-up keeps each config's first version, which decides which box is the
  // chat's on every client that reads the history later.
  const RecordGroups configs = groupRecordEvents(messages, kConfigType);
  RecordGroups live;
  for (auto it = configs.cbegin(); it != configs.cend(); ++it) {
    const RecordVersions& group = it.value();
    const backend::DizMessage& newest = newestRecordEvent(group);
    const RecordVersion& first = oldestRecordVersion(group);
    RecordVersions later = group;
    // Works on a copy: group keeps its first version, which earliestLiveRecordId needs further
    // down.
    later.removeAll(first);
    cleanUpSuperseded(later, newest, &group);
    live.insert(it.key(), group);
  }
  // Cleared first, so a chat without a live config ends up with no box instead of the one from the
  // previous fold.
  m_box.reset();
  if (const std::optional<QString> chosen = earliestLiveRecordId(live)) {
    // The first version decides which config wins, the newest supplies its content. If config b is
    // sent at 10:00 and renamed at 12:00, and config a is sent at 11:00, b wins and carries the
    // 12:00 name.
    const backend::DizMessage& winner = newestRecordEvent(live.value(*chosen));
    m_box = GroupCashBox::fromState(*chosen, Json(*winner.content));
  }

  const RecordGroups entryGroups = groupRecordEvents(messages, kEntryType);
  const QHash<QString, const backend::DizMessage*> winners = liveRecords(entryGroups);
  QHash<QString, GroupCashExpense> entries;
  entries.reserve(winners.size());
  // Read once for the whole fold, so entries without a usable time share one default and
  // expensesOf orders them by id.
  const qint64 now = nowMicros();
  for (auto it = winners.cbegin(); it != winners.cend(); ++it) {
    GroupCashExpense expense = GroupCashExpense::fromState(it.key(), *it.value()->content, now);
    // The author is the sender of the entry's first version, never what the content claims.
    expense.createdBy = oldestRecordVersion(entryGroups.value(it.key()))->senderId;
    entries.insert(it.key(), expense);
  }
  m_entries = std::move(entries);
}

QCoro::Task<GroupCashBox> GroupCashRoomStore::createConfig(QString currency, QString name) {
  // as_const hands co_return a const value, so the box can be copied out but not moved from m_box.
  if (m_box) co_return std::as_const(*m_box);
  const backend::LifetimeGuard guard = lifetimeGuard();
  GroupCashBox box;
  box.id = newLocalId();
  box.name = std::move(name);
  // Set explicitly, because the struct's default is "channel".
  box.targetType = QStringLiteral("room");
  box.targetId = roomText();
  box.currency = std::move(currency);
  co_await sendEvent(kConfigType, timelineRecordContent(box.id, box.toJson()));
  // Stands between the await and the first use of a member, as the store's lifetime may have ended
  // while the coroutine was suspended. If the send throws, this point is not reached and m_box
  // stays as it was.
  guard.check();
  m_box = box;
  bumpRevision();
  co_return box;
}

QCoro::Task<void> GroupCashRoomStore::saveConfig(GroupCashBox box) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  co_await sendEvent(kConfigType, timelineRecordContent(box.id, box.toJson()));
  guard.check();
  m_box = std::move(box);
  bumpRevision();
}

QCoro::Task<void> GroupCashRoomStore::deleteEntry(QString expenseId) {
  co_await sendTombstone(kEntryType, std::move(expenseId));
}

std::optional<GroupCashBox> GroupCashRoomStore::boxById(const QString& boxId) {
  if (m_box && m_box->id == boxId) return m_box;
  return std::nullopt;
}

QList<GroupCashExpense> GroupCashRoomStore::expensesOf(const QString& boxId) {
  QList<GroupCashExpense> ofBox;
  for (const GroupCashExpense& expense : m_entries) {
    if (expense.boxId == boxId) ofBox.append(expense);
  }
  // The hash has no stable order and std::sort keeps none among equals, so the id breaks ties:
  // newest first, then the smaller id.
  std::sort(ofBox.begin(), ofBox.end(), [](const GroupCashExpense& a, const GroupCashExpense& b) {
    if (a.createdAtMicros != b.createdAtMicros) return a.createdAtMicros > b.createdAtMicros;
    return a.id < b.id;
  });
  return ofBox;
}

// The whole box is sent, built on the caller's copy and not on m_box. Guests are keyed by id, so
// two with the same name can stand side by side.
QCoro::Task<GroupCashBox> GroupCashRoomStore::addCustomMember(GroupCashBox box, QString guestName) {
  QMap<QString, QString> members = box.customMembers;
  members.insert(newGuestId(nowMicros()), guestName);
  GroupCashBox updated = box.copyWith(std::nullopt, std::nullopt, std::move(members));
  co_await saveConfig(updated);
  co_return updated;
}

QCoro::Task<GroupCashBox> GroupCashRoomStore::removeCustomMember(GroupCashBox box, QString guestId) {
  QMap<QString, QString> members = box.customMembers;
  // An unknown id leaves the map unchanged, and the box is sent all the same.
  members.remove(guestId);
  GroupCashBox updated = box.copyWith(std::nullopt, std::nullopt, std::move(members));
  co_await saveConfig(updated);
  co_return updated;
}

QCoro::Task<void> GroupCashRoomStore::markSettled(GroupCashBox box) {
  // The flag and its time go out in one save, so no record carries one without the other. The
  // typed optional fills the outer level; a bare nullopt would mean "leave the time".
  co_await saveConfig(box.copyWith(true, std::optional<qint64>(nowMicros()), std::nullopt));
}

QCoro::Task<GroupCashExpense> GroupCashRoomStore::addExpense(qint64 amountCents, QString currency, QString boxId,
                                                             QString paidBy, QStringList splitAmong, QString title) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  GroupCashExpense expense;
  expense.id = newLocalId();
  expense.boxId = std::move(boxId);
  expense.title = std::move(title);
  expense.amountCents = amountCents;
  expense.currency = std::move(currency);
  expense.paidBy = std::move(paidBy);
  expense.splitAmong = std::move(splitAmong);
  expense.createdBy = currentUserId();
  expense.createdAtMicros = nowMicros();
  co_await sendEvent(kEntryType, timelineRecordContent(expense.id, expense.toJson()));
  guard.check();
  m_entries.insert(expense.id, expense);
  bumpRevision();
  co_return expense;
}

QCoro::Task<void> GroupCashRoomStore::updateExpense(GroupCashExpense expense) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  // The content names the writer; the fold takes the first version's sender anyway.
  GroupCashExpense written = expense;
  written.createdBy = currentUserId();
  co_await sendEvent(kEntryType, timelineRecordContent(written.id, written.toJson()));
  guard.check();
  // Stores the expense as passed in and not `written`, so the map keeps the caller's creator
  // instead of showing the editor as the author.
  m_entries.insert(expense.id, expense);
  bumpRevision();
}

QCoro::Task<void> GroupCashRoomStore::deleteExpense(GroupCashExpense expense) {
  const backend::LifetimeGuard guard = lifetimeGuard();
  // The tombstone goes first: if sending it throws, the expense stays in the map.
  co_await deleteEntry(expense.id);
  guard.check();
  m_entries.remove(expense.id);
  bumpRevision();
}

}  // namespace diz::plugins::group_cash

#include "moc_group_cash_room_store.cpp"  // NOLINT(bugprone-suspicious-include): moc output
