/*
 * Keeps group cash boxes and their expenses as entries in a room's state. GroupCashBoxIndex does
 * the reading and writing for any room of the account, and GroupCashBoxStore binds it to one room
 * and checks that the room is usable before passing a call on. Changes write a whole entry under
 * its key, and deleting means writing an empty object, which the expense reader skips. Decoded
 * expenses are cached per room in m_expenses, while their author is worked out afresh on each
 * read.
 */
#include "plugins/group_cash/group_cash_box_index.h"

#include "backend/composition/account_graph.h"
#include "backend/mirror/mirror_service.h"
#include "backend/services/rooms_facade.h"
#include "backend/state/room_state_access.h"
#include "base/diz_error.h"
#include "base/text.h"
#include "plugins/framework/boards/space_boards.h"
#include "plugins/framework/family_services.h"
#include "shared/local_id.h"

#include <algorithm>
#include <chrono>

namespace diz::plugins::group_cash {

GroupCashBoxIndex::GroupCashBoxIndex(backend::RoomStateAccess& state, Parts parts)
    : m_state(state), m_parts(std::move(parts)) {}

// One index is kept per account graph, so its users share the cache of decoded expenses.
// Parts::nowMicros stays unset here, which makes nowMicros() use the system clock.
GroupCashBoxIndex& GroupCashBoxIndex::of(backend::AccountGraph& graph) {
  if (GroupCashBoxIndex* existing = graph.kept<GroupCashBoxIndex>()) return *existing;
  const backend::LifetimeAnchor::Scope anchored(graph.weak_from_this());
  Parts parts;
  backend::MirrorService* mirror = &graph.mirrorService();
  // The user id is asked for on each call rather than stored, so the index holds no copy that
  // could go stale.
  parts.ownUserId = [mirror] { return mirror->userId(); };
  return keepFamilyService(graph, std::make_shared<GroupCashBoxIndex>(graph.roomStateAccess(), std::move(parts)));
}

qint64 GroupCashBoxIndex::nowMicros() const {
  if (m_parts.nowMicros) return m_parts.nowMicros();
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Empty when no lookup was supplied or it yields no user; an expense added then carries an empty
// createdBy.
QString GroupCashBoxIndex::ownUserId() const {
  return m_parts.ownUserId ? m_parts.ownUserId().value_or(QString()) : QString();
}

QList<GroupCashBox> GroupCashBoxIndex::boxesOf(const QString& roomId) {
  QList<GroupCashBox> boxes;
  for (const SpaceBoard& fields : readSpaceBoards(m_state, roomId, SpaceBoardKind::groupCash)) {
    boxes.append(GroupCashBox::fromSpaceBoard(fields));
  }
  return boxes;
}

std::optional<GroupCashBox> GroupCashBoxIndex::boxForChannel(const QString& roomId, const QString& channelId) {
  for (const GroupCashBox& box : boxesOf(roomId)) {
    // The target type is compared too, so a box with the same target id but another type does not
    // match. If several boxes match, the first one read wins.
    if (box.targetType == u"channel" && box.targetId == channelId) return box;
  }
  return std::nullopt;
}

QCoro::Task<GroupCashBox> GroupCashBoxIndex::createBox(QString roomId, QString currency, QString name, QString targetId,
                                                       QString targetType) {
  GroupCashBox box;
  box.id = shared::generateLocalId();
  box.name = std::move(name);
  box.targetType = std::move(targetType);
  box.targetId = std::move(targetId);
  box.currency = std::move(currency);
  // The new box goes to the end: with three boxes present it gets order 3. The count is taken
  // before roomId is moved into the write below.
  box.order = int(boxesOf(roomId).size());
  co_await m_state.writeState(std::move(roomId), kBoxType, box.id, box.toJson());
  co_return box;
}

QCoro::Task<void> GroupCashBoxIndex::saveBox(QString roomId, GroupCashBox box) {
  co_await m_state.writeState(std::move(roomId), kBoxType, box.id, box.toJson());
}

QCoro::Task<void> GroupCashBoxIndex::markSettled(QString roomId, GroupCashBox box) {
  co_await saveBox(std::move(roomId), box.copyWith(true, std::optional<qint64>(nowMicros()), std::nullopt));
}

// The new member map starts from the box passed in, not from a fresh read. Callers should go on
// with the returned box: adding a second guest to the old copy would start from a map that lacks
// the first.
QCoro::Task<GroupCashBox> GroupCashBoxIndex::addCustomMember(QString roomId, GroupCashBox box, QString guestName) {
  QMap<QString, QString> members = box.customMembers;
  members.insert(newGuestId(nowMicros()), guestName);
  GroupCashBox updated = box.copyWith(std::nullopt, std::nullopt, std::move(members));
  co_await saveBox(std::move(roomId), updated);
  co_return updated;
}

QCoro::Task<GroupCashBox> GroupCashBoxIndex::removeCustomMember(QString roomId, GroupCashBox box, QString guestId) {
  QMap<QString, QString> members = box.customMembers;
  // An unknown guest id changes nothing in the map, yet the box is still written.
  members.remove(guestId);
  GroupCashBox updated = box.copyWith(std::nullopt, std::nullopt, std::move(members));
  co_await saveBox(std::move(roomId), updated);
  co_return updated;
}

QList<GroupCashExpense> GroupCashBoxIndex::expensesOf(const QString& roomId) { return readExpenses(roomId, nullptr); }

// Reads the room's expenses in no particular order; a null boxId means those of all boxes. Entries
// are decoded through the room's cache, then filtered and given their author.
QList<GroupCashExpense> GroupCashBoxIndex::readExpenses(const QString& roomId, const QString* boxId) {
  const qint64 now = nowMicros();
  const auto decodeEntry = [now](const QString& key, const Json& content) -> std::optional<GroupCashExpense> {
    // An empty object is what deleteExpense() and deleteBox() leave behind, so this check is what
    // makes deleted expenses disappear.
    if (key.isEmpty() || !content.is_object() || content.empty() || !content.contains("title")) return std::nullopt;
    const auto boxKey = content.find("gruppenkasse_id");
    // A box id that is missing or not a string becomes empty instead of making get() throw.
    const QString boxId =
        boxKey != content.end() && boxKey->is_string() ? toQString(boxKey->get<std::string>()) : QString();
    const std::optional<QString> id = expenseIdOfStateKey(key, boxId);
    if (!id) return std::nullopt;
    return GroupCashExpense::fromState(*id, content, now);
  };
  plugins::DecodedByContent<std::optional<GroupCashExpense>>& decoded = m_expenses[roomId];
  QList<GroupCashExpense> expenses;
  // The author is whoever wrote the entry: this device for a write still on its way, else the
  // state event's sender; the content's own claim does not count.
  const auto take = [&expenses, boxId](const std::optional<GroupCashExpense>& expense, const QString& author) {
    // The filter runs after decoding, so the cache sees the same entries in a pass whichever box
    // is asked for.
    if (!expense || (boxId && expense->boxId != *boxId)) return;
    expenses.append(*expense);
    // Set on the copy in the list, not on the cached expense, because the author can change while
    // the content stays the same.
    expenses.last().createdBy = author;
  };
  decoded.beginPass();
  if (const std::optional<backend::StateItems> plain = m_state.readPlainItems(roomId, kExpenseType)) {
    // Nothing lies over the cached entries: each one's sender wrote it.
    expenses.reserve(plain->size());
    for (const backend::StateItems::Item& item : *plain) {
      take(decoded.decode(item, [&] { return decodeEntry(item.stateKey, item.record.content); }), item.record.sender);
    }
  } else {
    const backend::StateContentMap entries = m_state.readStates(roomId, kExpenseType);
    const backend::StateSenderMap senders = m_state.readStatesWithSender(roomId, kExpenseType);
    // A pending write outranks the known sender: when this user edits someone else's expense, the
    // sender on record may still be the other person, but the content shown is already this
    // user's.
    const backend::StateContentMap pending = m_state.pendingWrites(roomId, kExpenseType);
    const QString own = ownUserId();
    expenses.reserve(entries.size());
    for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
      const QString& key = it.key();
      const auto sender = senders.constFind(key);
      take(decoded.decode(key, it.value(), [&] { return decodeEntry(key, it.value()); }),
           pending.contains(key) || sender == senders.cend() ? own : sender->sender);
    }
  }
  decoded.endPass();
  return expenses;
}

QList<GroupCashExpense> GroupCashBoxIndex::expensesOfBox(const QString& roomId, const QString& boxId) {
  QList<GroupCashExpense> ofBox = readExpenses(roomId, &boxId);
  // Newest first; the stable sort leaves expenses with equal times in the order they were read.
  std::stable_sort(ofBox.begin(), ofBox.end(), [](const GroupCashExpense& a, const GroupCashExpense& b) {
    return a.createdAtMicros > b.createdAtMicros;
  });
  return ofBox;
}

QCoro::Task<GroupCashExpense> GroupCashBoxIndex::addExpense(QString roomId, qint64 amountCents, QString currency,
                                                            QString boxId, QString paidBy, QStringList splitAmong,
                                                            QString title) {
  GroupCashExpense expense;
  expense.id = shared::generateLocalId();
  expense.boxId = std::move(boxId);
  expense.title = std::move(title);
  expense.amountCents = amountCents;
  expense.currency = std::move(currency);
  expense.paidBy = std::move(paidBy);
  expense.splitAmong = std::move(splitAmong);
  expense.createdBy = ownUserId();
  expense.createdAtMicros = nowMicros();
  // The record is complete before its key is made, because decodeEntry() recovers the expense id
  // from that key together with the box id in the content.
  co_await m_state.writeState(std::move(roomId), kExpenseType, expenseStateKey(expense), expense.toJson());
  co_return expense;
}

// createdAtMicros is left as the caller passed it, so an edit does not by itself move the expense
// in the newest-first order.
QCoro::Task<void> GroupCashBoxIndex::updateExpense(QString roomId, GroupCashExpense expense) {
  // The content names the writer; readers take the entry's sender anyway.
  expense.createdBy = ownUserId();
  co_await m_state.writeState(std::move(roomId), kExpenseType, expenseStateKey(expense), expense.toJson());
}

QCoro::Task<void> GroupCashBoxIndex::deleteExpense(QString roomId, GroupCashExpense expense) {
  co_await m_state.writeState(std::move(roomId), kExpenseType, expenseStateKey(expense), Json::object());
}

// The expenses go first and the box last. If a write throws halfway, the box entry is still there,
// and a repeated call finds only the expenses not yet emptied.
QCoro::Task<void> GroupCashBoxIndex::deleteBox(QString roomId, QString boxId) {
  const backend::LifetimeGuard guard = m_lifetime.guard();
  const QList<GroupCashExpense> expenses = expensesOfBox(roomId, boxId);
  for (const GroupCashExpense& expense : expenses) {
    co_await m_state.writeState(roomId, kExpenseType, expenseStateKey(expense), Json::object());
    // Checked after each wait, because the index may have gone meanwhile and the next write uses
    // m_state again.
    guard.check();
  }
  co_await m_state.writeState(std::move(roomId), kBoxType, boxId, Json::object());
}

// The store only borrows the index, so it must not outlive it. When the room is unusable, lookups
// return nothing, calls that owe the caller a box or an expense throw, and the remaining writes
// end without doing anything.
GroupCashBoxStore::GroupCashBoxStore(QString roomId, GroupCashBoxIndex& index,
                                     std::function<bool(const QString&)> roomKnown)
    : m_roomId(std::move(roomId)), m_index(&index), m_roomKnown(std::move(roomKnown)) {}

GroupCashBoxStore GroupCashBoxStore::of(backend::AccountGraph& graph, QString roomId) {
  backend::RoomsFacade* rooms = &graph.roomsFacade();
  // The room is looked up again at each check, so a room that becomes known later is noticed by an
  // existing store. The captured facade belongs to the graph, which must outlive the store.
  return GroupCashBoxStore(std::move(roomId), GroupCashBoxIndex::of(graph),
                           [rooms](const QString& room) { return rooms->room(room).has_value(); });
}

// Its callers are coroutines, so the StateError reaches whoever awaits the task rather than being
// thrown at the call itself.
void GroupCashBoxStore::requireRoom() const {
  if (!hasRoom()) throw StateError(kSpaceUnavailable);
}

std::optional<QString> GroupCashBoxStore::roomId() const {
  if (!hasRoom()) return std::nullopt;
  return m_roomId;
}

std::optional<GroupCashBox> GroupCashBoxStore::boxById(const QString& boxId) {
  if (!hasRoom()) return std::nullopt;
  for (const GroupCashBox& box : m_index->boxesOf(m_roomId)) {
    if (box.id == boxId) return box;
  }
  return std::nullopt;
}

QList<GroupCashExpense> GroupCashBoxStore::expensesOf(const QString& boxId) {
  if (!hasRoom()) return {};
  return m_index->expensesOfBox(m_roomId, boxId);
}

QCoro::Task<GroupCashBox> GroupCashBoxStore::addCustomMember(GroupCashBox box, QString guestName) {
  requireRoom();
  co_return co_await m_index->addCustomMember(m_roomId, std::move(box), std::move(guestName));
}

QCoro::Task<GroupCashBox> GroupCashBoxStore::removeCustomMember(GroupCashBox box, QString guestId) {
  requireRoom();
  co_return co_await m_index->removeCustomMember(m_roomId, std::move(box), std::move(guestId));
}

QCoro::Task<GroupCashExpense> GroupCashBoxStore::addExpense(qint64 amountCents, QString currency, QString boxId,
                                                            QString paidBy, QStringList splitAmong, QString title) {
  requireRoom();
  co_return co_await m_index->addExpense(m_roomId, amountCents, std::move(currency), std::move(boxId),
                                         std::move(paidBy), std::move(splitAmong), std::move(title));
}

QCoro::Task<void> GroupCashBoxStore::updateExpense(GroupCashExpense expense) {
  // There is no result to hand back, so an unusable room ends the call quietly; a caller that
  // needs to know has to ask roomId() first.
  if (!hasRoom()) co_return;
  co_await m_index->updateExpense(m_roomId, std::move(expense));
}

QCoro::Task<void> GroupCashBoxStore::deleteExpense(GroupCashExpense expense) {
  if (!hasRoom()) co_return;
  co_await m_index->deleteExpense(m_roomId, std::move(expense));
}

// The settled box is not returned, so the caller's copy keeps its old state until it is read again
// with boxById().
QCoro::Task<void> GroupCashBoxStore::markSettled(GroupCashBox box) {
  if (!hasRoom()) co_return;
  co_await m_index->markSettled(m_roomId, std::move(box));
}

}  // namespace diz::plugins::group_cash
