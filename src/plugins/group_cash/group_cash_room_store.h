#pragma once

// The one group cash box of a chat, kept as timeline records of the chat: one
// "com.diz.gruppenkasse.config" event per save of the box and one "com.diz.gruppenkasse.entry"
// event per save of an expense, a deletion as the tombstone {"id", "deleted": true}. Every
// member's client folds them into the same box and expenses. Handed out per room by the
// account's registry under "gruppenkasse".

#include "plugins/framework/history/room_store.h"
#include "plugins/group_cash/group_cash_access.h"
#include "plugins/group_cash/group_cash_records.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace diz::backend {
class AccountGraph;
}  // namespace diz::backend

namespace diz::plugins::group_cash {

inline const QString kHistoryLogLine = QStringLiteral("[RoomGruppenkasse] Historie unvollständig: ");

class GroupCashRoomStore : public RoomStore, public GroupCashAccess {
  Q_OBJECT

 public:
  GroupCashRoomStore(QString roomId, TimelineStoreParts parts);

  // The account's store of the chat (the registry's hand-out).
  static std::shared_ptr<GroupCashRoomStore> of(backend::AccountGraph& graph, const QString& roomId);

  // The chat's box: of the live configs, the one whose first version came first (server time),
  // of equal times the smaller id, so a config sent later under a smaller id does not replace it.
  const std::optional<GroupCashBox>& box() const { return m_box; }
  // Expense id → expense, the creator being the sender of the entry's first version.
  const QHash<QString, GroupCashExpense>& entries() const { return m_entries; }

  // The box, sent when the chat has none yet (an existing one is returned and nothing is sent).
  QCoro::Task<GroupCashBox> createConfig(QString currency, QString name);
  QCoro::Task<void> saveConfig(GroupCashBox box);
  // The expense's tombstone; the store itself stays as it is.
  QCoro::Task<void> deleteEntry(QString expenseId);

  // GroupCashAccess: always the store's room.
  std::optional<QString> roomId() const override { return TimelineRecordStore::roomId(); }
  std::optional<GroupCashBox> boxById(const QString& boxId) override;
  QList<GroupCashExpense> expensesOf(const QString& boxId) override;
  QCoro::Task<GroupCashBox> addCustomMember(GroupCashBox box, QString guestName) override;
  QCoro::Task<GroupCashBox> removeCustomMember(GroupCashBox box, QString guestId) override;
  QCoro::Task<GroupCashExpense> addExpense(qint64 amountCents, QString currency, QString boxId, QString paidBy,
                                           QStringList splitAmong, QString title) override;
  QCoro::Task<void> updateExpense(GroupCashExpense expense) override;
  QCoro::Task<void> deleteExpense(GroupCashExpense expense) override;
  QCoro::Task<void> markSettled(GroupCashBox box) override;

 protected:
  void fold(const QList<backend::DizMessage>& messages) override;

 private:
  QString roomText() const { return TimelineRecordStore::roomId(); }
  QString newLocalId() const;

  std::optional<GroupCashBox> m_box;
  QHash<QString, GroupCashExpense> m_entries;
};

}  // namespace diz::plugins::group_cash
