#pragma once

// How the box screen, its guest and carry-over dialogs and the expense editor reach one box,
// whichever road keeps it: GroupCashBoxStore over a space's room state, GroupCashRoomStore over
// a chat's timeline.

#include "plugins/group_cash/group_cash_records.h"

#include <QCoroTask>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace diz::plugins::group_cash {

class GroupCashAccess {
 public:
  virtual ~GroupCashAccess() = default;

  // The room id when the room can be used, else none.
  virtual std::optional<QString> roomId() const = 0;
  virtual std::optional<GroupCashBox> boxById(const QString& boxId) = 0;
  // The box's expenses, newest first.
  virtual QList<GroupCashExpense> expensesOf(const QString& boxId) = 0;
  // The updated box.
  virtual QCoro::Task<GroupCashBox> addCustomMember(GroupCashBox box, QString guestName) = 0;
  virtual QCoro::Task<GroupCashBox> removeCustomMember(GroupCashBox box, QString guestId) = 0;
  // The new expense, entered by the signed-in user now.
  virtual QCoro::Task<GroupCashExpense> addExpense(qint64 amountCents, QString currency, QString boxId, QString paidBy,
                                                   QStringList splitAmong, QString title) = 0;
  virtual QCoro::Task<void> updateExpense(GroupCashExpense expense) = 0;
  virtual QCoro::Task<void> deleteExpense(GroupCashExpense expense) = 0;
  virtual QCoro::Task<void> markSettled(GroupCashBox box) = 0;
};

}  // namespace diz::plugins::group_cash
