#pragma once

// The group cash boxes of a space: one "com.diz.gruppenkasse" state entry per box (state key =
// box id) and one "com.diz.gruppenkasse.expense" entry per expense (state key = box id, "_",
// expense id) in the space room. The index keeps no copy of the state: every call reads it, in
// which this device's pending writes show at once and a write the vault or the server refused is
// gone again; only what it decoded of each entry's content is kept, for the next read of the same
// content. Kept per account by the account graph, released at sign-out.

#include "backend/base/lifetime_token.h"
#include "plugins/framework/records/read_memo.h"
#include "plugins/group_cash/group_cash_access.h"
#include "plugins/group_cash/group_cash_records.h"

#include <QHash>

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace diz::backend {
class AccountGraph;
class RoomStateAccess;
class RoomsFacade;
}  // namespace diz::backend

namespace diz::plugins::group_cash {

class GroupCashBoxIndex {
 public:
  struct Parts {
    // The signed-in user's id; none before the session knows it.
    std::function<std::optional<QString>()> ownUserId;
    // Microseconds since the epoch; unset: the system clock.
    std::function<qint64()> nowMicros;
  };

  GroupCashBoxIndex(backend::RoomStateAccess& state, Parts parts);

  // The account's, made on first use; gone at sign-out.
  static GroupCashBoxIndex& of(backend::AccountGraph& graph);

  // The room's boxes, sorted by "order" (equal orders in the order the state yields them).
  QList<GroupCashBox> boxesOf(const QString& roomId);
  // The first box whose target is the channel.
  std::optional<GroupCashBox> boxForChannel(const QString& roomId, const QString& channelId);
  // A new box with order = the number of the room's boxes.
  QCoro::Task<GroupCashBox> createBox(QString roomId, QString currency, QString name, QString targetId,
                                      QString targetType);
  QCoro::Task<void> saveBox(QString roomId, GroupCashBox box);
  QCoro::Task<void> markSettled(QString roomId, GroupCashBox box);
  QCoro::Task<GroupCashBox> addCustomMember(QString roomId, GroupCashBox box, QString guestName);
  // Expenses naming the guest keep its id.
  QCoro::Task<GroupCashBox> removeCustomMember(QString roomId, GroupCashBox box, QString guestId);

  // Every expense of the room; the creator is the sender of its state entry.
  QList<GroupCashExpense> expensesOf(const QString& roomId);
  // The box's expenses, newest first.
  QList<GroupCashExpense> expensesOfBox(const QString& roomId, const QString& boxId);
  QCoro::Task<GroupCashExpense> addExpense(QString roomId, qint64 amountCents, QString currency, QString boxId,
                                           QString paidBy, QStringList splitAmong, QString title);
  QCoro::Task<void> updateExpense(QString roomId, GroupCashExpense expense);
  QCoro::Task<void> deleteExpense(QString roomId, GroupCashExpense expense);
  // Every expense of the box emptied, one write after another, then the box; stops at the first
  // failure (what was written stays written).
  QCoro::Task<void> deleteBox(QString roomId, QString boxId);

 private:
  // The room's expenses, or the box's alone.
  QList<GroupCashExpense> readExpenses(const QString& roomId, const QString* boxId);
  qint64 nowMicros() const;
  QString ownUserId() const;

  backend::RoomStateAccess& m_state;
  Parts m_parts;
  // room id → each expense entry as decoded from its content (none: not an expense).
  QHash<QString, plugins::DecodedByContent<std::optional<GroupCashExpense>>> m_expenses;
  backend::LifetimeToken m_lifetime{"GroupCashBoxIndex"};
};

// The access to one box kept in a space's state.
class GroupCashBoxStore : public GroupCashAccess {
 public:
  // `roomKnown` tells whether the room mirror holds the room (RoomsFacade::room).
  GroupCashBoxStore(QString roomId, GroupCashBoxIndex& index, std::function<bool(const QString&)> roomKnown);
  // The account's index and rooms facade.
  static GroupCashBoxStore of(backend::AccountGraph& graph, QString roomId);

  std::optional<QString> roomId() const override;
  std::optional<GroupCashBox> boxById(const QString& boxId) override;
  QList<GroupCashExpense> expensesOf(const QString& boxId) override;
  // Without the room: the state error "Space nicht verfügbar".
  QCoro::Task<GroupCashBox> addCustomMember(GroupCashBox box, QString guestName) override;
  QCoro::Task<GroupCashBox> removeCustomMember(GroupCashBox box, QString guestId) override;
  QCoro::Task<GroupCashExpense> addExpense(qint64 amountCents, QString currency, QString boxId, QString paidBy,
                                           QStringList splitAmong, QString title) override;
  // Without the room: nothing.
  QCoro::Task<void> updateExpense(GroupCashExpense expense) override;
  QCoro::Task<void> deleteExpense(GroupCashExpense expense) override;
  QCoro::Task<void> markSettled(GroupCashBox box) override;

 private:
  bool hasRoom() const { return m_roomKnown && m_roomKnown(m_roomId); }
  void requireRoom() const;

  QString m_roomId;
  GroupCashBoxIndex* m_index;
  std::function<bool(const QString&)> m_roomKnown;
};

inline const QString kSpaceUnavailable = QStringLiteral("Space nicht verfügbar");

}  // namespace diz::plugins::group_cash
